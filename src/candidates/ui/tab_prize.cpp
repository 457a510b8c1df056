/*
 * Builds the awards list over DSPrize: at most 6 rows, with a note above asking for one highest
 * award per achievement. Each row has year, name, a fixed category, a grade (with a hand-filled
 * choice), certificate, rank, cooperators and two memos.
 */
#include "candidates/ui/tab_prize.h"

#include "candidates/list_actions.h"
#include "candidates/record_choices.h"

#include <QComboBox>
#include <QDate>

namespace candidates {

TTabPrize::TTabPrize(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TListTab(
        owner, dataSets,
        {"TTabPrize",
         "科技奖项",
         "DSPrize",
         6,
         "重要科技奖项（六项以内）",
         {{"序号", {}, 4}, {"获奖年份", {}, 6}, {"奖项名称", {}, 40}, {"获奖类别", {}, 14}, {"获奖等级", {}, 8}}})
{
    AddNote("包括国家三大奖，省部级一、二等奖等（同一成果及相关科技奖项只填写一项最高奖项）");
    db::TableCopy* prizes = TabDataSet();
    TEditorGrid& editors = Editors();
    SetFirstField(
        DropDownText(editors, prizes, "CBYear", "获奖年份*", "获奖年份", yearList(QDate::currentDate().year())));
    TextBox(editors, prizes, "TEPrizeName", "奖项名称*", "奖项名称");
    // A fixed list, so only the four categories can be stored.
    FixedList(editors, prizes, "CBPrizeType", "获奖类别", "获奖类别",
              {"国家自然科学奖", "国家技术发明奖", "国家科技进步奖", "省部级"});
    DropDownText(editors, prizes, "CBPrizeGrade", "获奖等级", "获奖等级",
                 {"特等奖", "一等奖", "二等奖", "三等奖", kHandFilled});
    TextBox(editors, prizes, "TECertificate", "证书号码", "证书号码");
    // The rank box is the only editor on this tab wrapped in ClearOnDelete; its choices come from
    // prizeRankChoices.
    ClearOnDelete(DropDownText(editors, prizes, "CBRank", "本人排名", "排名", prizeRankChoices()));
    TextBox(editors, prizes, "TECooperators", "主要合作者", "主要合作者", 2);
    Memo(editors, prizes, "MEContribution", "本人作用和主要贡献（限100字）", "主要贡献");
    Memo(editors, prizes, "MERemark", "其他说明（限100字）", "有关情况");
    FinishBuilding();
}

} // namespace candidates
