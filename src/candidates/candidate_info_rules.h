#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace db {
class TableCopy;
}

namespace candidates {

// A place of the candidate (native place or birthplace): its country, province and district columns.
struct PlaceColumns
{
    QString country;
    QString province;
    QString district;
};

// The rules of the candidate's basic information, installed on the candidate's copy: another
// intended division empties the first discipline level, each level empties the one below it (so a
// new division empties all three), and a place abroad has no province or district. A rule fires
// only when its column really changes; setting the value it already holds changes nothing.
class CandidateInfoRules : public QObject
{
    Q_OBJECT
public:
    explicit CandidateInfoRules(db::TableCopy& candidate, QObject* parent = nullptr);

    static const PlaceColumns& nativePlace();
    static const PlaceColumns& birthPlace();
    // Only the home country (字典国家 1) has provinces and districts.
    static bool isHomeCountry(const QVariant& country);

private:
    void columnChanged(const QString& column);
    void clear(const QString& column);

    QPointer<db::TableCopy> m_candidate;
};

} // namespace candidates
