#pragma once

#include <QString>
#include <QVariantMap>

namespace db {
class Connection;
}

namespace testing_support {

// Rows written straight into the tables of a working database, the way the editor would leave
// them, for the print tests and benchmarks.
struct DossierFixture
{
    explicit DossierFixture(db::Connection& connection);

    // A live candidate with only the columns the lists show; returns its key.
    qint64 addCandidate(const QString& name, qint64 channel, const QString& committeeUuid = {});

    // A live candidate of channel 1 with every column of the candidate list filled; `index` makes
    // the name.
    qint64 addListCandidate(int index);

    // A complete dossier: every print has something in every field and every row set is full
    // (six nominating academicians, a committee of twenty, three other candidates of the same
    // committee of which one is deleted). Opinions have `opinionLength` characters in paragraphs.
    qint64 addFullDossier(const QString& name, qint64 channel, int opinionLength = 300);

    // Sets every opinion of the candidate (employer, academicians, recommendation, selection).
    void setOpinions(qint64 candidateId, int length);

    // A text of about `length` characters in paragraphs of at most 200 characters.
    static QString opinionText(int length);

    qint64 idOf(const QString& table, const QString& name) const;
    void execute(const QString& sql, const QVariantMap& values = {}) const;

    db::Connection& connection;
};

} // namespace testing_support
