#pragma once

#include "candidates/ui/list_tab.h"

namespace candidates {

// "所属党派": the candidate's parties with their periods and posts. Choosing a party writes its name
// into 党派名称, which the list shows; leaving the box changes nothing.
class TTabParty : public TListTab
{
    Q_OBJECT
public:
    TTabParty(QWidget* owner, const QVector<db::TableCopy*>& dataSets);
};

} // namespace candidates
