/*
 * Builds the patents list over DSPatent: at most 6 rows, with a note above. Each row has an
 * approval year, name, type (with a hand-filled choice), number, rank among 10 ordinals, first
 * inventor, cooperators and two memos.
 */
#include "candidates/ui/tab_patent.h"

#include "candidates/record_choices.h"

#include <QDate>

namespace candidates {

TTabPatent::TTabPatent(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TListTab(owner, dataSets,
               {"TTabPatent",
                "发明专利",
                "DSPatent",
                6,
                "发明专利（六项以内）",
                {{"序号", {}, 4}, {"年份", {}, 6}, {"名称", {}, 40}}})
{
    AddNote("填写本人在发明专利和实施中的主要贡献。如无实施证明材料则视为专利未实施。");
    db::TableCopy* patents = TabDataSet();
    TEditorGrid& editors = Editors();
    SetFirstField(
        DropDownText(editors, patents, "CBYear", "批准年份*", "年份", recentYears(QDate::currentDate().year(), 61)));
    TextBox(editors, patents, "TEPatentName", "专利名称*", "名称");
    DropDownText(editors, patents, "CBPatentType", "专利类型*", "专利类型",
                 {"发明专利", "实用新型专利", "外观设计专利", kHandFilled});
    TextBox(editors, patents, "TEPatentNo", "专利号*", "专利号");
    // Ranks are offered only as ten ordinals.
    FixedList(editors, patents, "CBRank", "本人排名", "排名", ordinalWords(10));
    TextBox(editors, patents, "TEInventor", "第一发明（设计）人", "发明人");
    TextBox(editors, patents, "TECooperators", "主要合作者", "主要合作者", 2);
    Memo(editors, patents, "MEContribution", "本人作用和主要贡献（限100字）", "主要贡献");
    Memo(editors, patents, "MERemark", "其他说明（限100字）", "主要作用");
    FinishBuilding();
}

} // namespace candidates
