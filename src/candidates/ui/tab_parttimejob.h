#pragma once

#include "candidates/ui/list_tab.h"

namespace candidates {

// "主要兼职": at most six posts in academic societies.
class TTabPartTimeJob : public TListTab
{
    Q_OBJECT
public:
    TTabPartTimeJob(QWidget* owner, const QVector<db::TableCopy*>& dataSets);
};

} // namespace candidates
