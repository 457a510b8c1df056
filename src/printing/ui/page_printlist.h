#pragma once

#include "app/page.h"

#include <QList>

#include <functional>

class QGroupBox;
class QProgressBar;
class QPushButton;
class QTableView;

namespace db {
class Query;
}
namespace widgets {
class RowSourceModel;
}

namespace printing {

class DocumentConverter;
class PdfExport;

// "打印候选人名单": choose candidates in the grid and print their list.
class TPagePrintList : public app::TBasePage
{
    Q_OBJECT
public:
    TPagePrintList(QWidget* owner, int tag);

    void UpdateActions() override;

    db::Query* QueryCandList = nullptr;
    QTableView* DBGrid1 = nullptr;
    QGroupBox* dxLayoutControl1Group1 = nullptr;
    QAction* ActionSelectAll = nullptr;
    QAction* ActionSelectNone = nullptr;
    QAction* ActionPrint = nullptr;
    QPushButton* BtnSelectAll = nullptr;
    QPushButton* BtnSelectNone = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnExportPdf = nullptr; // "导出PDF": the same list as a PDF
    QProgressBar* ProgressPdf = nullptr;

    // The converter that makes the PDF and whether it can run here (LibreOffice by default).
    void setPdfConverter(DocumentConverter* converter, std::function<bool()> available);

    // The keys of the selected rows, in row order.
    QList<qint64> SelectedIds() const;

private:
    void BuildLayout();
    int SelectedCount() const;
    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();
    void ActionPrintExecute();
    void BtnExportPdfClick();

    widgets::RowSourceModel* m_model = nullptr;
    PdfExport* m_pdf = nullptr;
};

} // namespace printing
