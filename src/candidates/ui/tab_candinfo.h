#pragma once

#include "candidates/ui/base_tab.h"

#include <QVariant>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace db {
class Query;
}
namespace widgets {
class CheckComboBox;
class FieldBinding;
class NullableDateEdit;
} // namespace widgets

namespace candidates {

class CandidateInfoRules;
class PhotoFrame;

// "基本资料": the candidate's identity and background in 候选人 (sex, birth date, ethnic group,
// identity document, native place and birthplace, title, disciplines, the years as a valid
// candidate of either academy) and the ID photo in 候选人补充信息. The discipline lists follow the
// intended division and the levels above; province and district are open only for the home country;
// "请填写：" is shown only for the title "（手工填写）". These states follow the stored values on
// load, on every change, after "取消" and after "保存".
class TTabCandInfo : public TBaseTab
{
    Q_OBJECT
public:
    TTabCandInfo(QWidget* owner, const QVector<db::TableCopy*>& dataSets);
    ~TTabCandInfo() override;

    void TabActived() override;

    QComboBox* CBGender = nullptr;
    widgets::NullableDateEdit* DEBirthday = nullptr;
    QComboBox* LCBNation = nullptr;
    QComboBox* CBIdType = nullptr;
    QLineEdit* TEIdNumber = nullptr;
    QComboBox* LCBNativePlaceCountry = nullptr;
    QComboBox* LCBNativePlaceProvince = nullptr;
    QComboBox* CBNativePlaceArea = nullptr;
    QComboBox* LCBBornPlaceCountry = nullptr;
    QComboBox* LCBBornPlaceProvince = nullptr;
    QComboBox* CBBornPlaceArea = nullptr;
    PhotoFrame* IPhoto = nullptr;
    QComboBox* LCBProfTitle = nullptr;
    QLineEdit* TEOtherProfTitle = nullptr;
    QComboBox* LCBSubject1 = nullptr;
    QComboBox* LCBSubject2 = nullptr;
    QComboBox* LCBSubject3 = nullptr;
    QLineEdit* TESpeciality = nullptr;
    widgets::CheckComboBox* CCBEqzv = nullptr;
    widgets::CheckComboBox* CCBEylw = nullptr;

    db::Query* QuerySubject1 = nullptr;
    db::Query* QuerySubject2 = nullptr;
    db::Query* QuerySubject3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A discipline list: its query, its box and the candidate's column its query depends on.
    struct SubjectLevel
    {
        db::Query* query = nullptr;
        QComboBox* combo = nullptr;
        QString parameter;
        QVariant shownFor;
        bool filled = false;
    };

    void CreateQueries();
    void CreateEditors();
    void BuildLayout();
    void BindEditors();
    QGroupBox* PlaceGroup(const QString& caption, QComboBox* country, QComboBox* province, QComboBox* district);
    QComboBox* LookupBox(const char* name, const db::Query* lookup, int widthChars);
    QComboBox* DistrictBox(const char* name);
    widgets::CheckComboBox* YearChecks(const char* name, const QString& dictionary);
    void GuardYearChecks(widgets::CheckComboBox* checks, const QString& column, const QString& caption);

    // Lists, enabled and shown editors after the candidate's values.
    void FollowCandidate();
    void UpdateSubjectLists();
    void UpdatePlaceBoxes();
    void UpdateOtherTitle();

    void FillDistricts(QComboBox* district, const QString& provinceColumn);
    void DistrictChosen(QComboBox* district, const QString& column, int index);
    void IPhotoDblClick();

    db::TableCopy* m_candidate = nullptr;
    db::TableCopy* m_extraInfo = nullptr;
    CandidateInfoRules* m_rules = nullptr;
    QVector<SubjectLevel> m_subjects;
    widgets::FieldBinding* m_photo = nullptr;
    QLabel* m_otherTitleLabel = nullptr;
};

} // namespace candidates
