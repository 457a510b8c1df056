/*
 * Builds the education tab in two parts bound to different data sets. BuildDegreeBlock puts four
 * education and degree lookups and a postdoctoral yes/no list on the candidate's row. The
 * constructor then adds the editors for the tab's own list of study periods. Each lookup is made
 * by ManualEntryPair together with a free-text "other" box, and the returned combo box is handed
 * to ClearOnDelete. FirstField sends focus to the degree block, not to the list.
 */
#include "candidates/ui/tab_schoolrecord.h"

#include "data/global_data.h"

#include <QComboBox>
#include <QGroupBox>

namespace candidates {

TTabSchoolRecord::TTabSchoolRecord(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TListTab(owner, dataSets,
               {"TTabSchoolRecord",
                "主要学历",
                "DSSchoolRecord",
                6,
                "主要学历（从大专或大学填起，六项以内）",
                {{"序号", {}, 4}, {"开始年月", {}, 8}, {"结束年月", {}, 8}, {"学校", "院校", 30}, {"专业", {}, 20}}})
{
    // Runs before the list editors are made and fills m_degreeFirstField, which FirstField
    // returns.
    BuildDegreeBlock();
    db::TableCopy* studies = TabDataSet();
    const data::TGlobalData* global = data::GlobalData();
    TEditorGrid& editors = Editors();
    // The begin month is given to SetFirstField, but FirstField below is overridden to return the
    // degree block's first box instead.
    SetFirstField(MonthField(editors, studies, "PEBeginMonth", "开始年月*", "开始年月", 0));
    MonthField(editors, studies, "PEEndMonth", "结束年月*", "结束年月", 0);
    LookupBox(editors, studies, "LCBCountry", "国家*", "国家ID", *global->QueryCountry);
    TextBox(editors, studies, "TESchool", "院校*", "学校");
    TextBox(editors, studies, "TEMajor", "专业", "专业");
    // Each study period's level and degree is a lookup id column paired with a free-text column
    // for values outside the lookup.
    ClearOnDelete(ManualEntryPair(editors, studies, "LCBSchoolLevel", "学历", "学历ID", *global->QuerySchoolLevel,
                                  "TESchoolLevelOther", "学历其他"));
    ClearOnDelete(ManualEntryPair(editors, studies, "LCBDegree", "学位", "学位ID", *global->QueryDegree,
                                  "TEDegreeOther", "学位其他"));
    FinishBuilding();
}

// The candidate's own education and degrees, above the list.
void TTabSchoolRecord::BuildDegreeBlock()
{
    db::TableCopy* candidate = DataSet("DSCandidate");
    const data::TGlobalData* global = data::GlobalData();
    QGroupBox* group = AddGroup("学历学位信息", 0);
    group->setObjectName("GroupDegrees");
    TEditorGrid degrees(group);
    // One lookup column and its free-text alternative, e.g. 第一学历ID with 第一学历其他. The lookup is a
    // pointer, so one table serves both the "first" and the "highest" entry of a kind.
    struct Pair
    {
        const char* name;
        const char* caption;
        const char* column;
        const db::RowSource* lookup;
        const char* otherName;
        const char* otherColumn;
    };
    const Pair pairs[] = {
        {"LCBFirstSchoolRecord", "第一学历", "第一学历ID", global->QuerySchoolLevel, "TEFirstSchoolRecordOther",
         "第一学历其他"},
        {"LCBFirstDegree", "第一学位", "第一学位ID", global->QueryDegree, "TEFirstDegreeOther", "第一学位其他"},
        {"LCBHighestSchoolRecord", "最高学历", "最高学历ID", global->QuerySchoolLevel, "TEHighestSchoolRecordOther",
         "最高学历其他"},
        {"LCBHighestDegree", "最高学位", "最高学位ID", global->QueryDegree, "TEHighestDegreeOther", "最高学位其他"},
    };
    for (const Pair& pair : pairs) {
        QComboBox* box = ManualEntryPair(degrees, candidate, pair.name, pair.caption, pair.column, *pair.lookup,
                                         pair.otherName, pair.otherColumn);
        ClearOnDelete(box);
        // Only the first box in array order, LCBFirstSchoolRecord, is kept; later iterations leave
        // it unchanged.
        if (!m_degreeFirstField)
            m_degreeFirstField = box;
    }
    // The answer is stored as the text "是" or "否" in the candidate row's column.
    FixedList(degrees, candidate, "CBPostDoctor", "是否有博士后经历", "是否有博士后经历", {"是", "否"});
    Note(degrees, "第一学历/学位指参加工作前获得的最高学历/学位。");
}

// Null until BuildDegreeBlock has run.
QWidget* TTabSchoolRecord::FirstField() const
{
    return m_degreeFirstField;
}

} // namespace candidates
