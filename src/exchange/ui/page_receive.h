#pragma once

#include "app/page.h"

#include <QStringList>

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db {
class Query;
}
namespace widgets {
class RowSourceModel;
}

namespace exchange {

class ExchangeFile;
class ExchangeImporter;

// "数据读取": choose one exchange file and the candidates to import from it, or several files
// whose candidates are all imported.
class TPageReceive : public app::TBasePage
{
    Q_OBJECT
public:
    TPageReceive(QWidget* owner, int tag);
    ~TPageReceive() override;

    void UpdateActions() override;

    db::Query* QueryCandList = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLineEdit* EditFileName = nullptr;
    QPushButton* BtnChooseFile = nullptr;
    QGroupBox* dxLayoutControl1Group1 = nullptr;
    QAction* ActionSelectAll = nullptr;
    QAction* ActionSelectNone = nullptr;
    QAction* ActionImport = nullptr;
    QPushButton* BtnSelectAll = nullptr;
    QPushButton* BtnSelectNone = nullptr;
    QPushButton* BtnImport = nullptr;

    // The open exchange file, null when none is.
    ExchangeFile* ReadConn() const { return m_file.get(); }
    // The 候选人UUID of the selected rows, in row order.
    QStringList SelectedUuids() const;

private:
    void BuildLayout();
    void ChooseFiles();
    void ChooseOneFile(const QString& path);
    void ImportSeveralFiles(const QStringList& paths);
    void CloseFile();
    ExchangeImporter Importer() const;
    bool ListOpen() const;
    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();
    void ActionImportExecute();

    std::unique_ptr<ExchangeFile> m_file;
    widgets::RowSourceModel* m_model = nullptr;
};

} // namespace exchange
