#include "printing/legacy_conversion.h"

#include "core/app_error.h"
#include "printing/document_converter.h"

#include <memory>

namespace printing {

ToDocxConversion HeadlessLibreOfficeToDocx(LibreOfficeSetup setup, QString tempFolder, int timeoutMs)
{
    auto converter = std::make_shared<LibreOfficeConverter>(std::move(setup), timeoutMs);
    return [converter, tempFolder = std::move(tempFolder)](const QByteArray& bytes, const QString& extension) {
        // The comparison is case-sensitive, and any extension other than ".rtf" is treated as
        // legacy Word.
        const StoredDocumentKind kind
            = extension == QLatin1String(".rtf") ? StoredDocumentKind::Rtf : StoredDocumentKind::LegacyWord;
        try {
            return ConvertToDocx(*converter, bytes, kind, tempFolder);
        } catch (const core::AppError& error) {
            throw core::AppError(QStringLiteral("无法转换已保存的“主要成就和贡献”文档：%1").arg(error.message()));
        }
    };
}

} // namespace printing
