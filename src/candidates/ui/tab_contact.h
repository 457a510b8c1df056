#pragma once

#include "candidates/ui/record_tab.h"

namespace candidates {

// "联系方式": how to reach the candidate, the family and another contact (one row of 候选人联系信息).
// Names lose every space as they are typed.
class TTabContact : public TRecordTab
{
    Q_OBJECT
public:
    TTabContact(QWidget* owner, const QVector<db::TableCopy*>& dataSets);
};

} // namespace candidates
