/*
 * Keeps dependent columns of the record copies consistent. Each install function connects to a
 * copy's fieldChanged signal, and when the watched column changes it clears or rewrites the
 * columns that depended on it. The connections are made with `context`, so Qt drops them when
 * either the copy or the context object is destroyed. Until then the lambdas reach the copy by
 * reference.
 */
#include "candidates/record_field_rules.h"

#include "db/table_copy.h"
#include "db/value.h"

#include <QObject>

namespace candidates {

namespace {

const QString kProvince = QStringLiteral("省市ID");

// Invalid, Null, or a value whose text form is empty all count as empty, so an empty text key is
// treated like no key at all.
bool isEmpty(const QVariant& value)
{
    return value.isNull() || !value.isValid() || db::variantToText(value).isEmpty();
}

} // namespace

bool hasProvinces(const QVariant& countryId)
{
    // The isEmpty guard keeps an empty or Null country from being read as a number; any other
    // value must convert to exactly 1.
    return !isEmpty(countryId) && countryId.toLongLong() == 1;
}

bool isNationalPost(const QString& category)
{
    return category == kNationalPost;
}

void installEmployerRules(db::TableCopy& company, QObject* context)
{
    QObject::connect(&company, &db::TableCopy::fieldChanged, context, [&company](const QString& column) {
        if (column == QStringLiteral("国家ID")) {
            if (!hasProvinces(company.value(column)))
                company.setValue(kProvince, QVariant());
        } else if (column == QStringLiteral("部门类别ID")) {
            // Cleared on every change of the category, whatever the new category is.
            company.setValue(QStringLiteral("所属部门ID"), QVariant());
        }
    });
}

void installSocietyJobRules(db::TableCopy& societyJob, QObject* context)
{
    QObject::connect(&societyJob, &db::TableCopy::fieldChanged, context, [&societyJob](const QString& column) {
        if (column == QStringLiteral("类别") && isNationalPost(societyJob.text(column)))
            societyJob.setValue(kProvince, QVariant());
    });
}

void installPartyRules(db::TableCopy& party, std::function<QString(qint64)> partyName, QObject* context)
{
    QObject::connect(&party, &db::TableCopy::fieldChanged, context,
                     [&party, partyName = std::move(partyName)](const QString& column) {
                         // Only a change of the party key matters, so the write to 党派名称 below
                         // never triggers this rule again.
                         if (column != QStringLiteral("党派ID"))
                             return;
                         const QVariant id = party.value(column);
                         // An empty key, or a name that comes back empty from `partyName`, stores
                         // Null rather than an empty text.
                         const QString name = isEmpty(id) ? QString() : partyName(id.toLongLong());
                         party.setValue(QStringLiteral("党派名称"), name.isEmpty() ? QVariant() : QVariant(name));
                     });
}

} // namespace candidates
