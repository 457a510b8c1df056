// Builds the delivered working database from the sources in the repository.
//
//   make_database --output FILE --reference DIR [--templates DIR] [--channel N --department N]
//                 [--if-missing | --force]
//
// An existing file is never touched unless --force is given (it may hold a user's data);
// --if-missing turns an existing file into success without doing anything. The new file is built
// beside the old one and renamed over it, so a failed build leaves the old file as it was.
#include "data/database_issue.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds the delivered working database."));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("Database file to create."),
                                    QStringLiteral("file"));
    const QCommandLineOption reference(QStringLiteral("reference"), QStringLiteral("Reference data folder."),
                                       QStringLiteral("dir"));
    const QCommandLineOption templates(QStringLiteral("templates"), QStringLiteral("Print template folder."),
                                       QStringLiteral("dir"));
    const QCommandLineOption channel(QStringLiteral("channel"), QStringLiteral("Issued 遴选部门类别ID."),
                                     QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption department(QStringLiteral("department"), QStringLiteral("Issued 遴选部门ID."),
                                        QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption ifMissing(QStringLiteral("if-missing"),
                                       QStringLiteral("Do nothing when the file exists."));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace an existing file."));
    parser.addOptions({output, reference, templates, channel, department, ifMissing, force});
    parser.process(application);

    const QString path = parser.value(output);
    if (path.isEmpty()) {
        std::fprintf(stderr, "make_database: --output is required\n");
        return 2;
    }
    data::BuildOptions options;
    options.referenceDir = parser.value(reference);
    options.templatesDir = parser.value(templates);
    bool channelOk = false;
    bool departmentOk = false;
    options.channel = parser.value(channel).toInt(&channelOk);
    options.department = parser.value(department).toInt(&departmentOk);
    if (!channelOk || !departmentOk) {
        std::fprintf(stderr, "make_database: --channel and --department take whole numbers\n");
        return 2;
    }

    const data::ExistingDatabase existing = parser.isSet(force) ? data::ExistingDatabase::Replace
        : parser.isSet(ifMissing)                               ? data::ExistingDatabase::Keep
                                                                : data::ExistingDatabase::Refuse;
    const data::IssueOutcome outcome = data::IssueDatabase(path, options, existing);
    std::fprintf(outcome.succeeded() ? stdout : stderr, "make_database: %s\n", outcome.message.toUtf8().constData());
    return outcome.succeeded() ? 0 : 1;
}
