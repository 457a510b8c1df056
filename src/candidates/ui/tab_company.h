#pragma once

#include "candidates/ui/record_tab.h"

class QComboBox;

namespace db {
class Query;
}

namespace candidates {

// "工作单位": the candidate's employer (one row of 候选人工作单位), its kind and supervising body, and
// the candidate's posts there. Provinces and districts belong to the home country only; the
// supervising bodies offered are those of the chosen ministry category, read when the tab is first
// shown and again whenever the category changes.
class TTabCompany : public TRecordTab
{
    Q_OBJECT
public:
    TTabCompany(QWidget* owner, const QVector<db::TableCopy*>& dataSets);

    void TabActived() override;

    db::Query* QueryMinistries = nullptr;

protected:
    void UpdateStates() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildUnitGroup();
    void BuildClassGroup();
    void RunMinistries();

    db::TableCopy* m_company = nullptr;
    QComboBox* LCBProvince = nullptr;
    QComboBox* CBDistrict = nullptr;
    QComboBox* LCBMinistries = nullptr;
    QVariant m_ministriesCategory;
};

} // namespace candidates
