// qzvctl: the batch tool over the working database (see README "批量处理工具 qzvctl").
#include "ctl/batch_tool.h"
#include "data/global_data.h"
#include "printing/document_converter.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The converter lives on main's stack for the whole run; the environment only points at it and
    // at the three streams.
    printing::LibreOfficeConverter converter;

    ctl::ToolEnvironment environment;
    environment.in = &in;
    environment.out = &out;
    environment.err = &err;
    // Input from a terminal counts as interactive; piped or redirected input does not.
    environment.interactive = isatty(STDIN_FILENO) != 0;
    environment.defaultDatabase = data::TGlobalData::defaultDatabasePath();
    environment.folders = core::Folders::standard();
    environment.converter = &converter;
    // The environment is moved into the tool, and run's result becomes the process exit code.
    return ctl::BatchTool(std::move(environment)).run(QCoreApplication::arguments());
}
