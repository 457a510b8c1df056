#pragma once

#include "candidates/ui/base_tab.h"

#include <QHash>
#include <QVariant>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace widgets {
class FieldBinding;
class LimitedMemo;
} // namespace widgets

namespace candidates {

// The nominators' opinion, captioned by the candidate's nomination channel: for academicians
// nominating (1, "院士意见") the list of at most six nominating academicians (候选人提名院士), each
// with a division, the academician chosen among that division's academicians, and an opinion; for a
// society (2) or a department or unit (5, "推荐意见") the recommending body's opinion in
// 候选人补充信息. Without a channel the user is told to set one first.
class TTabSugg2 : public TBaseTab
{
    Q_OBJECT
public:
    TTabSugg2(QWidget* owner, const QVector<db::TableCopy*>& dataSets);

    void TabActived() override;

    QGroupBox* GroupRecommendSugg = nullptr;
    QLabel* LblRecommendSugg = nullptr;
    widgets::LimitedMemo* MemoRecommendSugg = nullptr;
    QGroupBox* GroupAcadSugg = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLineEdit* TEOrder = nullptr;
    QComboBox* cxDBLookupComboBox2 = nullptr; // the academician's division
    QComboBox* LCBAcad = nullptr; // the academician
    widgets::LimitedMemo* MemoAcadSugg = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Academician
    {
        qint64 id = 0;
        QString name;
        qint64 division = 0;
    };

    void ReadLookups();
    void BuildRecommendation();
    void BuildAcademicians();
    void ApplyChannel();
    void FollowAcademicianRow();
    void FillAcademicians(qint64 division);
    void cxDBLookupComboBox2PropertiesEditValueChanged(const QString& column);

    db::TableCopy* m_candidate = nullptr;
    db::TableCopy* m_extraInfo = nullptr;
    db::TableCopy* m_academicianRows = nullptr;
    QVector<Academician> m_academicians;
    QHash<qint64, QString> m_divisionNames;
    QHash<qint64, QString> m_academicianNames;
    qint64 m_listedDivision = -1;
    widgets::FieldBinding* m_divisionBinding = nullptr;
    widgets::FieldBinding* m_academicianBinding = nullptr;
};

} // namespace candidates
