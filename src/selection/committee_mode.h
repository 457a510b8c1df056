#pragma once

#include "db/statement.h"

#include <QString>

namespace data {
class Settings;
}

namespace selection {

// The name of the single group of a committee that works without groups.
QString ungroupedName();

// How the selection committee works, from the issued setting 是否分组: "0" without groups, "1" in
// groups (group rows are checked before they are stored), any other value in groups unchecked.
enum class CommitteeMode { Ungrouped, Grouped, Unchecked };

CommitteeMode readCommitteeMode(const data::Settings& settings);

// The groups the pages show: only "不分组" without groups, every other group otherwise.
bool isGroupShown(CommitteeMode mode, const QVariant& name);
// The same as a condition on 遴选委员会.名称, with its parameter from groupShownParams().
QString groupShownCondition(CommitteeMode mode);
db::Params groupShownParams();

} // namespace selection
