/*
 * Keeps the candidate copy's dependent columns consistent. The constructor subscribes to the
 * copy's fieldChanged signal, and each reported column is matched against the discipline chain and
 * the two place column sets. A match empties the dependent columns through clear. A cleared
 * discipline level reports its own change through the same signal, so the levels below it are
 * emptied in turn.
 */
#include "candidates/candidate_info_rules.h"

#include "db/table_copy.h"
#include "db/value.h"

namespace candidates {

namespace {

// Each discipline column and the one below it that it empties.
const QList<std::pair<QString, QString>>& disciplineChain()
{
    // Ordered from the division down; each pair empties only the level directly below it.
    static const QList<std::pair<QString, QString>> chain = {
        {QStringLiteral("拟提名学部ID"), QStringLiteral("一级学科ID")},
        {QStringLiteral("一级学科ID"), QStringLiteral("二级学科ID")},
        {QStringLiteral("二级学科ID"), QStringLiteral("三级学科ID")},
    };
    return chain;
}

} // namespace

CandidateInfoRules::CandidateInfoRules(db::TableCopy& candidate, QObject* parent)
    : QObject(parent)
    , m_candidate(&candidate)
{
    // Every change the copy reports, including those made by clear itself, comes back into
    // columnChanged.
    connect(&candidate, &db::TableCopy::fieldChanged, this, &CandidateInfoRules::columnChanged);
}

const PlaceColumns& CandidateInfoRules::nativePlace()
{
    static const PlaceColumns columns{QStringLiteral("籍贯国家ID"), QStringLiteral("籍贯省市ID"),
                                      QStringLiteral("籍贯地区")};
    return columns;
}

const PlaceColumns& CandidateInfoRules::birthPlace()
{
    static const PlaceColumns columns{QStringLiteral("出生地国家ID"), QStringLiteral("出生地省市ID"),
                                      QStringLiteral("出生地地区")};
    return columns;
}

bool CandidateInfoRules::isHomeCountry(const QVariant& country)
{
    bool number = false;
    const qint64 id = db::variantToText(country).toLongLong(&number);
    // Only text that parses as a whole number equal to 1 counts: an empty country or "1.0" counts
    // as abroad, so setting the country to empty clears its province and district.
    return number && id == 1;
}

void CandidateInfoRules::columnChanged(const QString& column)
{
    // The QPointer is null once the copy has been destroyed, and the rules then do nothing.
    if (!m_candidate)
        return;
    for (const auto& [upper, lower] : disciplineChain()) {
        if (column == upper)
            clear(lower);
    }
    for (const PlaceColumns* place : {&nativePlace(), &birthPlace()}) {
        // The country is read after its change, so switching to 1 keeps the province, while
        // switching to any other value empties both columns.
        if (column == place->country && !isHomeCountry(m_candidate->value(column))) {
            clear(place->province);
            clear(place->district);
        }
    }
}

void CandidateInfoRules::clear(const QString& column)
{
    // An already empty column is left alone, so no new change is reported for it.
    if (!m_candidate->isNull(column))
        m_candidate->setValue(column, QVariant());
}

} // namespace candidates
