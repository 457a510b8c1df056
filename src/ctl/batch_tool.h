#pragma once

#include "core/folders.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace printing {
class DocumentConverter;
}

namespace ctl {

// The exit codes of the batch tool, as documented for scripts.
constexpr int kExitOk = 0;
constexpr int kExitFindings = 1; // the check found something (validate)
constexpr int kExitUsage = 2; // wrong command line
constexpr int kExitFileRefused = 3; // a file was refused or could not be made
constexpr int kExitDatabase = 4; // the working database could not be opened or used

// Where the tool runs: its streams, the working database it opens without --db, the folders the
// documents go into and the converter for PDF output (null when LibreOffice is missing).
struct ToolEnvironment
{
    QTextStream* in = nullptr;
    QTextStream* out = nullptr;
    QTextStream* err = nullptr;
    bool interactive = false; // the input is a terminal: "ask" questions are asked there
    QString defaultDatabase;
    core::Folders folders{QString(), QString()};
    printing::DocumentConverter* converter = nullptr;
};

// The batch tool over the core: `qzvctl [--db FILE] COMMAND …` with the commands import, export,
// validate, print, pdf and issue. Runs one command line and returns its exit code; nothing is
// shown but what is written to the streams.
class BatchTool
{
public:
    explicit BatchTool(ToolEnvironment environment);

    // `arguments` starts with the program's name, as a process gets them.
    int run(const QStringList& arguments);

private:
    ToolEnvironment m_env;
};

} // namespace ctl
