#pragma once

#include "candidates/ui/list_tab.h"

namespace candidates {

// "主要学历": the candidate's first and highest education and degree (on the candidate's row) and at
// most six periods of study from college on. Delete empties any of the six education and degree
// boxes.
class TTabSchoolRecord : public TListTab
{
    Q_OBJECT
public:
    TTabSchoolRecord(QWidget* owner, const QVector<db::TableCopy*>& dataSets);

    QWidget* FirstField() const override;

private:
    void BuildDegreeBlock();

    QWidget* m_degreeFirstField = nullptr;
};

} // namespace candidates
