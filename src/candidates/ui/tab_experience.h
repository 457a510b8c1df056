#pragma once

#include "candidates/ui/list_tab.h"

namespace candidates {

// "主要经历": the career, at most ten posts, each with its country, employer, posts and title.
class TTabExperience : public TListTab
{
    Q_OBJECT
public:
    TTabExperience(QWidget* owner, const QVector<db::TableCopy*>& dataSets);
};

} // namespace candidates
