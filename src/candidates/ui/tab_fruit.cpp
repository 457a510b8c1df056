/*
 * Builds the achievements list over DSFruit: at most 5 rows, with 成果简介 listed and each row edited
 * in two memos, one for the achievement and one for the candidate's own contribution.
 */
#include "candidates/ui/tab_fruit.h"

namespace candidates {

TTabFruit::TTabFruit(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TListTab(owner, dataSets,
               {"TTabFruit",
                "重要成果",
                "DSFruit",
                5,
                "重要成果（工程设计、建设、运行、管理方面的重要成果，限填五项以内）",
                {{"序号", {}, 4}, {"成果简介", {}, 40}}})
{
    db::TableCopy* achievements = TabDataSet();
    TEditorGrid& editors = Editors();
    SetFirstField(Memo(editors, achievements, "MEFruit", "成果简介（限100字）", "成果简介"));
    Memo(editors, achievements, "MEContribution", "本人作用和主要贡献（限100字）", "个人主要贡献");
    FinishBuilding();
}

} // namespace candidates
