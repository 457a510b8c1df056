#pragma once

#include "app/page.h"

#include <QPointer>
#include <QVector>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class TableCopy;
}
namespace widgets {
class FieldBinding;
class LookupComboBox;
class MultiRowTabWidget;
} // namespace widgets

namespace candidates {

class CandidateDossier;
class TBaseTab;

// The editor of one candidate's whole dossier (the page's tag is the candidate's key): a header with
// name and division, sixteen tabs over the dossier's table copies, and "保存" / "取消".
class TPageCandEdit : public app::TBasePage
{
    Q_OBJECT
public:
    TPageCandEdit(QWidget* owner, int tag);
    ~TPageCandEdit() override;

    bool CloseQuery() override;
    void UpdateActions() override;

    // Brings forward the tab of class `tabClass` and puts the focus in its field `fieldName` (an
    // empty class names a field of the header), now or, before the page is shown, when it is.
    // False when the editor has no such tab or field.
    bool ShowField(const QString& tabClass, const QString& fieldName);

    CandidateDossier& Dossier() const { return *m_dossier; }
    QVector<TBaseTab*> Tabs() const { return m_tabs; }

    QLabel* LabelReceiptNo = nullptr;
    QLineEdit* TEName = nullptr;
    widgets::LookupComboBox* LCBPretendDep = nullptr;
    widgets::MultiRowTabWidget* PCCand = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnCancel = nullptr;
    QAction* ActionSave = nullptr;
    QAction* ActionCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildHeader();
    void CreateTabs();
    void PCCandChange(int index);
    // "保存" and "取消" are enabled while anything is unsaved.
    bool ActionSaveUpdate() const;
    void ActionSaveExecute();
    void ActionCancelExecute();
    void CommitEditors();

    std::unique_ptr<CandidateDossier> m_dossier;
    QVector<TBaseTab*> m_tabs;
    QVector<widgets::FieldBinding*> m_headerBindings;
    QPointer<QWidget> m_fieldToShow;
};

} // namespace candidates
