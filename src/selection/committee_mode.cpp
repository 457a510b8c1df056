/*
 * Maps the 是否分组 setting to a committee mode and turns that mode into a filter on group names,
 * either as a check on one name or as an SQL condition whose :ungrouped parameter comes from
 * groupShownParams().
 */
#include "selection/committee_mode.h"

#include "data/settings.h"
#include "db/value.h"

namespace selection {

QString ungroupedName()
{
    return QStringLiteral("不分组");
}

CommitteeMode readCommitteeMode(const data::Settings& settings)
{
    const QString value = settings.text(QStringLiteral("是否分组"));
    // Only the exact texts "0" and "1" match, so " 0" or an empty setting falls through to
    // Unchecked.
    if (value == QLatin1String("0"))
        return CommitteeMode::Ungrouped;
    if (value == QLatin1String("1"))
        return CommitteeMode::Grouped;
    return CommitteeMode::Unchecked;
}

bool isGroupShown(CommitteeMode mode, const QVariant& name)
{
    // A group without a name passes neither condition, as in the statement.
    if (name.isNull() || !name.isValid())
        return false;
    const bool ungrouped = db::variantToText(name) == ungroupedName();
    // Grouped and Unchecked filter alike: every named group except 不分组 is shown.
    return mode == CommitteeMode::Ungrouped ? ungrouped : !ungrouped;
}

QString groupShownCondition(CommitteeMode mode)
{
    return mode == CommitteeMode::Ungrouped ? QStringLiteral("名称=:ungrouped") : QStringLiteral("名称<>:ungrouped");
}

db::Params groupShownParams()
{
    return {{QStringLiteral("ungrouped"), ungroupedName()}};
}

} // namespace selection
