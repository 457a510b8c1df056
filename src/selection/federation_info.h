#pragma once

#include "core/core_context.h"

#include <QStringList>

#include <memory>

namespace db {
class TableCopy;
}

namespace selection {

// The selecting body's own contact data: the first row of 遴选单位信息 (a new row while the table
// is empty), edited in a table copy and stored with the election year and selecting body of the
// installation.
class FederationInfo
{
public:
    explicit FederationInfo(const core::CoreContext& context);
    ~FederationInfo();

    // The eight columns the user fills, in the order of the form.
    static const QStringList& filledColumns();

    void open();
    db::TableCopy& row() const { return *m_row; }

    // The row is being edited or inserted, or holds a change not yet stored.
    bool hasPendingChanges() const;

    enum class StoreResult { Stored, Incomplete };
    // Incomplete (nothing stored) while one of the eight columns is empty; blanks count as filled.
    // A failure of the database is thrown, and the change stays pending.
    StoreResult store();
    // Drops the edits.
    void cancel();

private:
    bool isComplete() const;

    core::CoreContext m_context;
    std::unique_ptr<db::TableCopy> m_row;
};

} // namespace selection
