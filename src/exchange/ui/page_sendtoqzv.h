#pragma once

#include "app/page.h"
#include "exchange/completeness_check.h"

#include <QList>
#include <QVector>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace db {
class Query;
}

namespace exchange {

// "数据校验": lists what the dossiers of the chosen candidates still lack.
class TPageSendtoQZV : public app::TBasePage
{
    Q_OBJECT
public:
    TPageSendtoQZV(QWidget* owner, int tag);

    void UpdateActions() override;

    db::Query* QueryCandList = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPlainTextEdit* memoLog = nullptr;
    QGroupBox* dxLayoutControl1Group1 = nullptr;
    QAction* ActionSelectAll = nullptr;
    QAction* ActionSelectNone = nullptr;
    QAction* ActionSave = nullptr;
    QPushButton* BtnSelectAll = nullptr;
    QPushButton* BtnSelectNone = nullptr;
    QPushButton* BtnSave = nullptr;

    QList<qint64> SelectedIds() const;
    // The place in the editor of the item each line of memoLog is about, line by line.
    const QVector<FieldLink>& LineLinks() const { return m_lineLinks; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();
    void ActionSaveExecute();
    void AppendLine(const CheckLine& line);
    // Opens the editor of the candidate the line under the log's cursor is about, at the item.
    void memoLogDblClick();

    bool m_shown = false;
    QVector<FieldLink> m_lineLinks;
};

} // namespace exchange
