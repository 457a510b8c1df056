#pragma once

#include "candidates/ui/list_tab.h"

namespace candidates {

// "重要成果": at most five achievements in engineering, each with the candidate's own contribution.
class TTabFruit : public TListTab
{
    Q_OBJECT
public:
    TTabFruit(QWidget* owner, const QVector<db::TableCopy*>& dataSets);
};

} // namespace candidates
