#pragma once

#include "app/page.h"
#include "data/setup_logic.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace data {

class BackupStore;

// "提名设置": which nominating body uses this installation — the nomination channel, the selecting
// department issued for it, and whether the user is one specific society or unit (with its name
// and person in charge). Shown in a modal dialog. Below them "备份与恢复": the backups of the
// working database, a backup on request and the restore of a chosen one.
class TPageSetup : public app::TBasePage
{
    Q_OBJECT
public:
    explicit TPageSetup(QWidget* owner = nullptr, int tag = 0);
    ~TPageSetup() override;

    QGroupBox* GroupSetup = nullptr;
    QLabel* LabelYear = nullptr;
    QComboBox* CBSelectChannel = nullptr;
    QComboBox* CBSelectDept = nullptr;
    QCheckBox* chkNamedUnit = nullptr;
    QWidget* GroupUnit = nullptr;
    QLabel* LabelDepName = nullptr;
    QLineEdit* TEDepName = nullptr;
    QLineEdit* TEDepInCharge = nullptr;
    QAction* ActionSave = nullptr;
    QAction* ActionCancel = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnCancel = nullptr;
    QGroupBox* GroupBackup = nullptr;
    QTreeWidget* ListBackups = nullptr;
    QPushButton* BtnBackupCreate = nullptr;
    QPushButton* BtnBackupRestore = nullptr;

    void CBSelectChannelPropertiesEditValueChanged();
    void chkNamedUnitClick();
    void ActionSaveExecute();
    void ActionCancelExecute();
    void BtnBackupCreateClick();
    void BtnBackupRestoreClick();

private:
    void BuildLayout();
    QWidget* BuildButtons();
    QGroupBox* BuildBackupGroup();
    void LoadBackups();
    void LineUpFields(const QList<QLabel*>& captions, const QList<QWidget*>& fields);
    void LoadSettings();
    void SelectItemWithId(QComboBox* list, qint64 id);
    qint64 SelectedChannel() const;

    TSetupLogic m_logic;
    std::unique_ptr<BackupStore> m_backups;
    QLabel* m_deptLabel = nullptr;
};

} // namespace data
