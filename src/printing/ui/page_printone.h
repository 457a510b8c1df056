#pragma once

#include "app/page.h"
#include "printing/document_converter.h"
#include "printing/nomination_forms.h"

class QComboBox;
class QGroupBox;
class QLabel;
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

class PdfExport;

// "打印提名书": the live candidates, and for the chosen one the prints its channel and the
// installation's settings call for.
class TPagePrintOne : public app::TBasePage
{
    Q_OBJECT
public:
    TPagePrintOne(QWidget* owner, int tag);

    db::Query* QueryCandList = nullptr;
    QTableView* DBGrid1 = nullptr;
    QGroupBox* dxLayoutControl1Group1 = nullptr;
    QGroupBox* dxLayoutControl1Group2 = nullptr;
    QPushButton* btnPrintCover = nullptr;
    QPushButton* btnPrintAcad = nullptr;
    QPushButton* btnPrintInfo = nullptr;
    QPushButton* btnDepSelect = nullptr;
    QPushButton* btnPrintUnit = nullptr; // "打印单位审核意见"
    QPushButton* btnPrintSelect = nullptr;
    QLabel* JvStaticText1 = nullptr;
    // "导出PDF": the chosen one of the prints offered, as a PDF.
    QComboBox* CBPdfKind = nullptr;
    QPushButton* btnExportPdf = nullptr;
    QProgressBar* ProgressPdf = nullptr;

    // The converter the personal information print uses for a stored legacy document (tests put
    // their own in place).
    void setConverter(DocumentConverter* converter) { m_converter = converter; }
    // The converter that makes the PDF and whether it can run here (LibreOffice by default).
    void setPdfConverter(DocumentConverter* converter, std::function<bool()> available);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    QPushButton* PrintButton(const char* objectName, const QString& caption, NominationPrint print);
    void DBGrid1CellClick();
    void ShowButtonsForCurrentRow();
    void Print(NominationPrint print);
    PrintCandidate CurrentCandidate() const;
    void OfferPdfKinds();
    void btnExportPdfClick();

    widgets::RowSourceModel* m_model = nullptr;
    bool m_shown = false;
    LibreOfficeConverter m_libreOffice;
    DocumentConverter* m_converter = &m_libreOffice;
    PdfExport* m_pdf = nullptr;
};

} // namespace printing
