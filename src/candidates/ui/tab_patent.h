#pragma once

#include "candidates/ui/list_tab.h"

namespace candidates {

// "发明专利": at most six invention patents with the candidate's rank and part; the approval years are the last 61.
class TTabPatent : public TListTab
{
    Q_OBJECT
public:
    TTabPatent(QWidget* owner, const QVector<db::TableCopy*>& dataSets);
};

} // namespace candidates
