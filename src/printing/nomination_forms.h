#pragma once

#include "core/core_context.h"
#include "printing/report_lib.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace printing {

class DocumentConverter;

// The nomination documents of one candidate.
enum class NominationPrint {
    Cover,
    PersonalInformation,
    EmployerReview,
    AcademicianOpinions,
    Recommendation,
    SelectionOpinion,
};

// The candidate a print is made for, as the print page's list shows it.
struct PrintCandidate
{
    qint64 id = 0;
    QString name;
    qint64 channel = 0; // 提名渠道ID
};

// Template, output suffix and error caption of a print for a candidate of this channel.
struct NominationPrintKind
{
    QString templateName;
    QString outputSuffix;
    QString errorCaption;
};
NominationPrintKind DescribeNominationPrint(NominationPrint print, qint64 channel);

// The prints the page offers for a candidate (cover, personal information and the employer's
// review are always offered).
struct OfferedPrints
{
    bool academicianOpinions = false;
    bool recommendation = false;
    QString recommendationCaption;
    bool selectionOpinion = false;
};
// `isNominatingUnit` is the setting 是否提名单位 read as a whole number.
OfferedPrints PrintsOfferedFor(qint64 channel, qint64 isNominatingUnit);

// A placeholder row set of the personal information form and the statement that fills it.
struct PlaceholderRowSet
{
    QString prefix;
    int rowCount;
    QStringList fields;
    QString sql; // takes the candidate's key as :id
};
const std::vector<PlaceholderRowSet>& PersonalInformationRowSets();

// The value a cover shows for a name: a two-character name with an ideographic space between its
// characters, any other name unchanged.
QString CoverName(const QString& name);
// A discipline followed by the speciality in parentheses, or the discipline alone when the
// speciality is blank.
QString SpecialityText(const QString& discipline, const QString& speciality);

// Fills and saves the nomination documents. A stored main achievements document that is not a
// .docx is converted through `converter`; without one that print fails with a message.
class NominationForms
{
public:
    explicit NominationForms(const core::CoreContext& context, DocumentConverter* converter = nullptr);

    // The whole print: template, fill, a new file in the work folder, presented to the user.
    PrintOutcome print(NominationPrint print, const PrintCandidate& candidate) const;

    // The fill steps of each print, on an opened template.
    void fill(NominationPrint print, DocxDocument& document, const PrintCandidate& candidate) const;

private:
    void fillCover(DocxDocument& document, const PrintCandidate& candidate) const;
    void fillPersonalInformation(DocxDocument& document, const PrintCandidate& candidate) const;
    void fillEmployerReview(DocxDocument& document, const PrintCandidate& candidate) const;
    void fillAcademicianOpinions(DocxDocument& document, const PrintCandidate& candidate) const;
    void fillRecommendation(DocxDocument& document, const PrintCandidate& candidate) const;
    void fillSelectionOpinion(DocxDocument& document, const PrintCandidate& candidate) const;
    QByteArray achievementsDocx(qint64 candidateId) const;

    core::CoreContext m_context;
    DocumentConverter* m_converter;
};

} // namespace printing
