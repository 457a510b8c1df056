/*
 * Builds the party list over DSParty with a row limit of 100 and no list caption. Each row is
 * edited as the party chosen from the party dictionary, two months and a post. The party rules
 * translate a chosen id into its name.
 */
#include "candidates/ui/tab_party.h"

#include "candidates/record_field_rules.h"
#include "data/global_data.h"

namespace candidates {

TTabParty::TTabParty(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TListTab(
        owner, dataSets,
        {"TTabParty",
         "所属党派",
         "DSParty",
         100,
         {},
         {{"序号", {}, 4}, {"党派名称", {}, 16}, {"起始日期", {}, 8}, {"截止日期", {}, 8}, {"党内职务", {}, 16}}})
{
    db::TableCopy* parties = TabDataSet();
    const db::RowSource& dictionary = *data::GlobalData()->QueryDictParty;
    TEditorGrid& editors = Editors();
    SetFirstField(LookupBox(editors, parties, "LCBPartyPartyID", "党派*", "党派ID", dictionary));
    editors.newRow();
    MonthField(editors, parties, "PEBeginMonth", "起始日期", "起始日期", 0);
    MonthField(editors, parties, "PEEndMonth", "截止日期", "截止日期", 1);
    TextBox(editors, parties, "TEPartyPost", "党内职务", "党内职务");
    // The rules run only when the copy exists.
    if (parties)
        installPartyRules(
            *parties, [names = LookupNames(dictionary)](qint64 id) { return names.value(id); }, this);
    FinishBuilding();
}

} // namespace candidates
