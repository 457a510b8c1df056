/*
 * Builds the list tab for at most five society posts on its own data set, with editors for the
 * months, the body, the category, the province and the post text. It then installs
 * installSocietyJobRules on that data set. UpdateStates first runs the base class's update, then
 * hides the province box and its caption while the current row's category counts as national by
 * isNationalPost.
 */
#include "candidates/ui/tab_societyjob.h"

#include "candidates/record_field_rules.h"
#include "data/global_data.h"
#include "db/table_copy.h"

#include <QComboBox>
#include <QLabel>

namespace candidates {

TTabSocietyJob::TTabSocietyJob(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TListTab(owner, dataSets,
               {"TTabSocietyJob",
                "社会职务",
                "DSSocietyJob",
                5,
                {},
                {{"序号", {}, 4},
                 {"开始年月", {}, 8},
                 {"结束年月", {}, 8},
                 {"单位", {}, 6},
                 {"类别", {}, 10},
                 {"身份及职务", {}, 20}}})
{
    db::TableCopy* posts = TabDataSet();
    TEditorGrid& editors = Editors();
    SetFirstField(MonthField(editors, posts, "PEBeginMonth", "开始年月", "开始年月", 0));
    MonthField(editors, posts, "PEEndMonth", "结束年月", "结束年月", 1);
    FixedList(editors, posts, "CBUnit", "单位*", "单位", {"人大", "政协"});
    // The category offers kNationalPost and the provincial text; only the first makes UpdateStates
    // hide the province box.
    FixedList(editors, posts, "cxDBComboBox3", "类别*", "类别", {kNationalPost, "省市自治区"});
    LCBProvince = LookupBox(editors, posts, "LCBProvince", "省市自治区", "省市ID", *data::GlobalData()->QueryProvince);
    TextBox(editors, posts, "TEPost", "身份及职务", "身份及职务");
    // When TabDataSet is null the editors are still built, but without the rules.
    if (posts)
        installSocietyJobRules(*posts, this);
    FinishBuilding();
}

void TTabSocietyJob::UpdateStates()
{
    TListTab::UpdateStates();
    const db::TableCopy* posts = TabDataSet();
    // Without a data set or a current row (recNo below zero) the row counts as not national, so
    // the province box stays visible.
    const bool national = posts && posts->recNo() >= 0 && isNationalPost(posts->text("类别"));
    LCBProvince->setVisible(!national);
    CaptionOf(LCBProvince)->setVisible(!national);
}

} // namespace candidates
