#pragma once

#include "core/core_context.h"

#include <QList>
#include <QString>

#include <functional>

namespace exchange {

// How an export ended: written, cancelled (nothing written) or failed with a text to show.
struct ExportOutcome
{
    bool cancelled = false;
    QString errorText;

    bool succeeded() const { return !cancelled && errorText.isEmpty(); }
};

// Told after each table written (done of total); returning false cancels the export.
using ExportProgress = std::function<bool(int done, int total)>;

// Writes chosen candidates with their detail rows, the issued settings and (for a selecting body)
// its information and committees into a new exchange file.
//
// The file is built under a hidden temporary name in the target folder and takes the chosen
// name only when complete, so a failed or cancelled export leaves an older file of that name as
// it was and no temporary file behind; the temporary file of an export that was killed is removed
// by the next export to that name. The chosen keys go through a temporary table (any number
// of them, each bound). Every candidate gets a new 候选人UUID in the file, and so does every
// detail row of it, found by its 候选人ID. The working database is only read.
class ExchangeExporter
{
public:
    explicit ExchangeExporter(const core::CoreContext& context);

    ExportOutcome exportCandidates(const QList<qint64>& candidateIds, const QString& path,
                                   const ExportProgress& progress = {});

    // The tables in the order they are written: the selecting body's three come in another order,
    // and empty, for a nominating academician's or unit's installation.
    QStringList tableOrder() const;
    // Whether the installation sends its selecting body data.
    bool sendsSelectingBody() const;

private:
    void checkTarget(const QString& path) const;
    void chooseCandidates(const QList<qint64>& candidateIds);
    void writeTables(const QString& file, const ExportProgress& progress);
    void writeTable(const QString& table);

    core::CoreContext m_context;
};

} // namespace exchange
