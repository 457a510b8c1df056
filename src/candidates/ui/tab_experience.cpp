/*
 * Builds the career list tab over DSExperience. TListTab shows at most 10 rows in the listed
 * columns, and the editors below edit the current row. The list reads through RowsWithLookups,
 * which fills the 技术职称 column from 职称ID with the names in the title dictionary.
 */
#include "candidates/ui/tab_experience.h"

#include "candidates/rows_with_lookups.h"
#include "data/global_data.h"
#include "db/table_copy.h"

namespace candidates {

TTabExperience::TTabExperience(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TListTab(owner, dataSets,
               {"TTabExperience",
                "主要经历",
                "DSExperience",
                10,
                "主要经历（十项以内）",
                {{"序号", {}, 4},
                 {"开始年月", {}, 8},
                 {"结束年月", {}, 8},
                 {"单位", "单位名称", 30},
                 {"行政职务", {}, 12},
                 {"技术职务", {}, 12},
                 {"技术职称", {}, 12}}})
{
    db::TableCopy* experience = TabDataSet();
    const data::TGlobalData* global = data::GlobalData();
    TEditorGrid& editors = Editors();
    SetFirstField(MonthField(editors, experience, "PEBeginMonth", "开始年月*", "开始年月", 0));
    MonthField(editors, experience, "PEEndMonth", "结束年月*", "结束年月", 1);
    LookupBox(editors, experience, "LCBCountry", "国家*", "国家ID", *global->QueryCountry);
    TextBox(editors, experience, "TECompany", "单位名称*", "单位");
    TextBox(editors, experience, "TEAdminPost", "行政职务", "行政职务");
    TextBox(editors, experience, "TETechPost", "技术职务", "技术职务");
    // Pairs the 职称ID lookup with the 职称其他 text box under one caption.
    ManualEntryPair(editors, experience, "TEProfTitle", "技术职称", "职称ID", *global->QueryProfTitle,
                    "TEProfTitleOther", "职称其他");

    auto* rows = new RowsWithLookups(experience, this);
    // The names are taken from QueryProfTitle when the tab is built.
    rows->addLookup("技术职称", "职称ID", LookupNames(*global->QueryProfTitle));
    // The list is handed the wrapper, not the copy, so the lookup column is filled.
    ShowRows(rows);
    FinishBuilding();
}

} // namespace candidates
