/*
 * Sets up two installations, a source and a target, each a working database behind a
 * data::TGlobalData, plus a temporary folder that exchange files pass through. Tests write a file
 * with exportFrom from one installation and read it on the other with importAll or their own
 * ExchangeImporter. answering scripts the importer's two questions and can record what was asked
 * into an Asked. hashOf, entries and count let a test compare a file, a folder or a query result
 * before and after an import. SetUp configures both installations alike, so a test that needs them
 * to differ calls configure afterwards.
 */
#pragma once

// Two installations and a folder for the exchange files between them.

#include "data/global_data.h"
#include "data/settings.h"
#include "db/connection.h"
#include "exchange/exchange_exporter.h"
#include "exchange/exchange_file.h"
#include "exchange/exchange_importer.h"
#include "support/full_dossier.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace exchange_fixture {

// What the scripted questions were asked.
struct Asked
{
    // How many times the selecting body question was asked.
    int selectingBody = 0;
    QStringList replaced; // "name/number"
};

// The lambdas copy their arguments, the asked pointer included, so the Asked must outlive every
// importer that uses these questions. With a null pointer nothing is recorded.
inline exchange::ImportQuestions answering(bool selectingBody, bool replace, Asked* asked = nullptr)
{
    exchange::ImportQuestions questions;
    questions.importSelectingBody = [=] {
        if (asked)
            ++asked->selectingBody;
        return selectingBody;
    };
    questions.replaceCandidate = [=](const QString& name, const QString& number) {
        // Each question adds one entry, so a candidate asked about twice shows up twice.
        if (asked)
            asked->replaced << name + QLatin1Char('/') + number;
        return replace;
    };
    return questions;
}

inline QByteArray hashOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened, such as a missing one, gives an empty hash, so two missing
    // files compare equal.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

inline QStringList entries(const QString& folder)
{
    // Hidden entries count as well, and the list is sorted by name, so two listings compare equal
    // only when the same names are present.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class ExchangeTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        source = std::make_unique<data::TGlobalData>(sourceDatabase.path(), nullptr);
        target = std::make_unique<data::TGlobalData>(targetDatabase.path(), nullptr);
        // Both are the same selecting body of channel 5 unless a test says otherwise.
        configure(*source, "5", "12", "0");
        configure(*target, "5", "12", "0");
    }

    static void configure(data::TGlobalData& data, const char* channel, const char* department, const char* namedUnit)
    {
        data.SetSetting(QStringLiteral("遴选部门类别ID"), QString::fromLatin1(channel));
        data.SetSetting(QStringLiteral("遴选部门ID"), QString::fromLatin1(department));
        data.SetSetting(QStringLiteral("是否提名单位"), QString::fromLatin1(namedUnit));
    }

    // Path inside the temporary folder; the file need not exist.
    QString file(const QString& name) const { return files.filePath(name); }

    QString exportFrom(data::TGlobalData& data, const QList<qint64>& ids, const QString& name)
    {
        const QString path = file(name);
        const exchange::ExportOutcome outcome = exchange::ExchangeExporter(data.context()).exportCandidates(ids, path);
        // A failed export is reported, but the path is still returned, so the calling test goes on
        // and fails later.
        EXPECT_TRUE(outcome.succeeded()) << outcome.errorText.toStdString();
        return path;
    }

    // Imports every live candidate of the file.
    exchange::ImportResult importAll(data::TGlobalData& into, const QString& path,
                                     const exchange::ImportQuestions& questions = answering(true, true))
    {
        exchange::ExchangeImporter importer(into.context(), questions);
        // open throws for a file it refuses, and importAll passes that exception on to the test.
        const std::unique_ptr<exchange::ExchangeFile> opened = importer.open(path);
        QStringList uuids;
        // Collects the uuid of each candidate that candidates(true) gives, then imports them all
        // in one call while opened is still alive.
        for (const exchange::FileCandidate& candidate : opened->candidates(true))
            uuids << candidate.uuid;
        return importer.importCandidates(*opened, uuids);
    }

    static qint64 count(data::TGlobalData& data, const QString& sql, const db::Params& params = {})
    {
        // A NULL result, such as max(ID) over no rows, becomes 0.
        return data.connection().scalar(sql, params).toLongLong();
    }

    // Declared before source and target, so both databases are created first and destroyed last,
    // after the data::TGlobalData objects that use them.
    testing_support::WorkingDatabase sourceDatabase;
    testing_support::WorkingDatabase targetDatabase;
    std::unique_ptr<data::TGlobalData> source;
    std::unique_ptr<data::TGlobalData> target;
    QTemporaryDir files;
};

} // namespace exchange_fixture
