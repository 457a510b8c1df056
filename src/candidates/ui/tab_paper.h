#pragma once

#include "candidates/ui/list_tab.h"

namespace candidates {

// "论文专著": at most ten representative papers and books; its move buttons stand "下移", "上移".
class TTabPaper : public TListTab
{
    Q_OBJECT
public:
    TTabPaper(QWidget* owner, const QVector<db::TableCopy*>& dataSets);
};

} // namespace candidates
