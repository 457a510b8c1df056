/*
 * Builds the part-time posts list over DSPartTimeJob: at most 6 rows, each with a period, society
 * and post. Only the society's name carries the required mark; unlike the career tab, the months
 * do not.
 */
#include "candidates/ui/tab_parttimejob.h"

namespace candidates {

TTabPartTimeJob::TTabPartTimeJob(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TListTab(owner, dataSets,
               {"TTabPartTimeJob",
                "主要兼职",
                "DSPartTimeJob",
                6,
                "主要学术团体兼职（六项以内）",
                {{"序号", {}, 4}, {"开始年月", {}, 8}, {"结束年月", {}, 8}, {"单位名称", {}, 36}, {"职务", {}, 16}}})
{
    db::TableCopy* jobs = TabDataSet();
    TEditorGrid& editors = Editors();
    SetFirstField(MonthField(editors, jobs, "PEBeginMonth", "开始年月", "开始年月", 0));
    MonthField(editors, jobs, "PEEndMonth", "结束年月", "结束年月", 1);
    TextBox(editors, jobs, "TECompany", "单位名称*", "单位名称");
    TextBox(editors, jobs, "TEPost", "职务", "职务");
    FinishBuilding();
}

} // namespace candidates
