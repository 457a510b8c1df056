/*
 * Declares the contact-data page: eight public line edits for the record's columns, OK and Cancel
 * actions with their buttons, and Info() for the FederationInfo the page owns. The widget pointers
 * stay null until the constructor's BuildLayout runs. m_bindings holds one binding per edit, in
 * the order the edits are created.
 */
#pragma once

#include "app/page.h"

#include <QVector>

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace widgets {
class FieldBinding;
}

namespace selection {

class FederationInfo;

// "苍岳联合会信息": the selecting body's own contact data.
class TPageCommInfo : public app::TBasePage
{
    Q_OBJECT
public:
    TPageCommInfo(QWidget* owner, int tag);
    ~TPageCommInfo() override;

    bool CloseQuery() override;
    void UpdateActions() override;

    FederationInfo& Info() const { return *m_info; }

    QGroupBox* GroupInfo = nullptr;
    QLineEdit* TEContact = nullptr;
    QLineEdit* TEUnitName = nullptr;
    QLineEdit* TEPhone = nullptr;
    QLineEdit* TEMobile = nullptr;
    QLineEdit* TEEmail = nullptr;
    QLineEdit* TEFax = nullptr;
    QLineEdit* TEPostCode = nullptr;
    QLineEdit* TEAddress = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QAction* ActionOK = nullptr;
    QAction* ActionCancel = nullptr;

private:
    void BuildLayout();
    QLineEdit* Field(const char* objectName, const QString& column);
    bool ActionOKUpdate() const;
    void ActionOKExecute();
    void ActionCancelExecute();
    void ShowStored();

    std::unique_ptr<FederationInfo> m_info;
    QVector<widgets::FieldBinding*> m_bindings;
};

} // namespace selection
