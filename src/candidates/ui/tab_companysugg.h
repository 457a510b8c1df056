#pragma once

#include "candidates/ui/base_tab.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace widgets {
class FieldBinding;
class LimitedMemo;
} // namespace widgets

namespace candidates {

// "单位意见": the employer's review opinion in 候选人补充信息 with the number of attachment volumes
// and their secrecy. No attachments (the count 0) means no secrecy: the secrecy is hidden and set
// to "无".
class TTabCompanySugg : public TBaseTab
{
    Q_OBJECT
public:
    TTabCompanySugg(QWidget* owner, const QVector<db::TableCopy*>& dataSets);

    void TabActived() override;

    QComboBox* cxDBComboBox1 = nullptr;
    QLineEdit* TESecrecy = nullptr;
    widgets::LimitedMemo* MemoCompanySugg = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void cxDBComboBox1PropertiesEditValueChanged(const QString& column);
    void UpdateSecrecy();

    db::TableCopy* m_extraInfo = nullptr;
    widgets::FieldBinding* m_count = nullptr;
    QLabel* m_secrecyLabel = nullptr;
};

} // namespace candidates
