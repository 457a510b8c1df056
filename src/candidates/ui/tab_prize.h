#pragma once

#include "candidates/ui/list_tab.h"

namespace candidates {

// "科技奖项": at most six awards, the highest of each achievement, with the candidate's rank and part.
class TTabPrize : public TListTab
{
    Q_OBJECT
public:
    TTabPrize(QWidget* owner, const QVector<db::TableCopy*>& dataSets);
};

} // namespace candidates
