/*
 * Builds the papers list over DSPaper: at most ten rows, with year and title listed, and move
 * buttons ordered DownFirst. Each row has a publication year, title, journal, rank among 100
 * ordinals, corresponding-author flag and two memos.
 */
#include "candidates/ui/tab_paper.h"

#include "candidates/list_actions.h"
#include "candidates/record_choices.h"

#include <QDate>

namespace candidates {

TTabPaper::TTabPaper(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TListTab(owner, dataSets,
               {"TTabPaper",
                "论文专著",
                "DSPaper",
                10,
                "论文和著作（限填有代表性的论文和著作十篇/册）",
                {{"序号", {}, 4}, {"发表年份", {}, 6}, {"著作名称", {}, 40}},
                MoveOrder::DownFirst})
{
    db::TableCopy* papers = TabDataSet();
    TEditorGrid& editors = Editors();
    // The year choices come from the current year at construction, so an open tab keeps the list
    // it was built with.
    SetFirstField(
        DropDownText(editors, papers, "CBYear", "发表年份*", "发表年份", yearList(QDate::currentDate().year())));
    TextBox(editors, papers, "TEPaperName", "论文专著名称*", "著作名称");
    TextBox(editors, papers, "TEJournal", "发表刊物或出版社", "发表刊物");
    FixedList(editors, papers, "CBRank", "本人排名", "排名", ordinalWords(100));
    TextBox(editors, papers, "TECooperators", "主要合作者", "主要合作者");
    // A fixed choice between the two texts "否" and "是".
    FixedList(editors, papers, "CBCorrespondingAuthor", "通讯作者", "通讯作者", {"否", "是"});
    TextBox(editors, papers, "TEFirstAuthor", "第一作者", "第一作者");
    Memo(editors, papers, "MEContribution", "本人作用和主要贡献（限100字）", "主要贡献");
    Memo(editors, papers, "MERemark", "其他说明（限100字）", "有关情况");
    FinishBuilding();
}

} // namespace candidates
