#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace db {
class Connection;
}

namespace exchange {

// Lists what the dossiers of chosen candidates still lack: one line per missing item, one
// verdict per candidate. Nothing is changed.
// Where the editor of the candidate holds a missing item: the tab's class name and the field's
// object name ("TTabContact", "TEMobile"). An empty tab names a field of the editor's header; a
// field of a tab's list grid ("DBGrid1") stands for a list without any row.
struct FieldLink
{
    qint64 candidateId = 0;
    QString tabClass;
    QString fieldName;

    bool isValid() const { return candidateId > 0 && !fieldName.isEmpty(); }
    bool operator==(const FieldLink&) const = default;
};

// One line of the check; the link is invalid for lines that name no editable item (verdicts,
// items the editor does not show).
struct CheckLine
{
    QString text;
    FieldLink link;
};

class CompletenessCheck
{
public:
    using LineSink = std::function<void(const QString& line)>;
    using LinkedLineSink = std::function<void(const CheckLine& line)>;

    explicit CompletenessCheck(db::Connection& connection);

    // Checks the candidates in the given order and hands over the lines in order. True when every
    // candidate is complete. A database failure throws; the lines handed over so far stand.
    bool run(const QList<qint64>& candidateIds, const LineSink& line);
    // The same run, each line with the place of its item in the candidate's editor.
    bool runLinked(const QList<qint64>& candidateIds, const LinkedLineSink& line);

    // The line that closes a run that did not fail.
    static QString closingLine(bool allComplete);

    // A value is missing when it is Null or text that is empty once the characters up to U+0020
    // are trimmed from both ends; numbers (0 too) and stored bytes are filled.
    static bool isMissing(const QVariant& value);
    // What the lines call a column: the three statements by their names, then without "ID".
    static QString label(const QString& column);

private:
    db::Connection& m_connection;
};

} // namespace exchange
