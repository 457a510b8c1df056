#pragma once

#include "core/core_context.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace exchange {

class ExchangeFile;

// The questions an import asks; the page asks them with message boxes, a test or a tool answers
// them itself.
struct ImportQuestions
{
    // Take over the file's selecting body information and committees?
    std::function<bool()> importSelectingBody;
    // A live local candidate has this identity number: replace it (and every local candidate with
    // that number) with the file's candidate?
    std::function<bool(const QString& name, const QString& number)> replaceCandidate;
};

// Where an import stands: file `file` of `files`, step `step` of `steps` within it.
struct ImportProgress
{
    int file = 0;
    int files = 1;
    int step = 0;
    int steps = 1;
};
// Returning false cancels: the file being imported is rolled back whole, earlier files stay.
using ImportProgressCallback = std::function<bool(const ImportProgress&)>;

struct ImportResult
{
    int imported = 0; // candidates copied
    int replaced = 0; // identity numbers whose local candidates were removed first
    int kept = 0; // candidates left out because the user kept the local one
    bool selectingBody = false; // the selecting body information and committees were taken over
    bool cancelled = false; // nothing of the file was kept
};

// How one file of a run over several files ended.
struct FileImport
{
    enum class Status { Imported, Missing, Failed, Cancelled };
    QString path;
    Status status = Status::Imported;
    QString errorText;
    ImportResult result;
};

// Reads exchange files into the working database.
//
// A file is opened with every check of ExchangeFile. Its import is one transaction (BEGIN
// IMMEDIATE … COMMIT): every question is asked first, then the selecting body data, the removal of
// replaced candidates and the copy of the chosen candidates with their detail rows are written,
// and any failure or a cancel rolls the whole file back. Columns are matched by name and every
// value is made fit for its column first; keys are new (the candidate's is the last insert id,
// its detail rows and a committee's members take the new keys), 候选人UUID and 遴选委员会UUID are
// kept, 提名渠道ID and 遴选部门ID are the installation's own. Before a file replaces candidates
// or the selecting body data, the working database is backed up (once per importFiles() run);
// when the backup cannot be written, nothing of the file is imported.
class ExchangeImporter
{
public:
    ExchangeImporter(const core::CoreContext& context, ImportQuestions questions);

    std::unique_ptr<ExchangeFile> open(const QString& path) const;

    // Imports the candidates of `file` with these 候选人UUID values. Throws a core::Error naming
    // the file when it fails; then nothing of the file is kept.
    ImportResult importCandidates(ExchangeFile& file, const QStringList& candidateUuids,
                                  const ImportProgressCallback& progress = {}, ImportProgress at = {});

    // Imports every live candidate of each file in turn; a file that is missing or fails is
    // reported (through `fileDone` as well) and the run goes on with the next one. A cancel ends
    // the run after rolling back the file being imported.
    std::vector<FileImport> importFiles(const QStringList& paths,
                                        const std::function<void(const FileImport&)>& fileDone = {},
                                        const ImportProgressCallback& progress = {});

private:
    struct Plan;
    Plan plan(ExchangeFile& file, const QStringList& candidateUuids);
    bool fromSameSelectingBody(const ExchangeFile& file) const;
    bool mayImportSelectingBody(const ExchangeFile& file) const;
    void write(ExchangeFile& file, const Plan& plan, const ImportProgressCallback& progress, ImportProgress at,
               ImportResult& result);
    void copySelectingBody(ExchangeFile& file);
    void removeCandidates(const QStringList& numbers);
    void backUpBeforeReplacing();

    core::CoreContext m_context;
    ImportQuestions m_questions;
    bool m_inRun = false;
    bool m_runBackedUp = false;
};

} // namespace exchange
