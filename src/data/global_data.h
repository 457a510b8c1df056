#pragma once

#include "core/core_context.h"
#include "db/connection.h"
#include "db/query.h"
#include "printing/document_presenter.h"

#include <QObject>

#include <memory>
#include <vector>

namespace data {

class Settings;

// The program's one data module: the connection to the working database, the shared lookups that
// pages bind their drop-down lists to, the scratch query and the issued settings.
class TGlobalData : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kDatabaseFileName = "qzv2017.mdb";
    static constexpr const char* kDatabasePassword = "384952";

    // Opens the working database (core::DataLocations: beside the program run from its build
    // folder, in the user's data folder when installed).
    explicit TGlobalData(QObject* parent = nullptr);
    // Opens the given database file (tests and tools).
    TGlobalData(const QString& databasePath, QObject* parent);
    ~TGlobalData() override;

    static QString defaultDatabasePath();

    db::Connection& connection() const { return *ADOConnection1; }
    Settings& settings() const { return *m_settings; }

    // What the core logic is given: this database, its settings, the folders and the presenter.
    // Until setEnvironment() is called, the standard folders and a presenter that only records.
    const core::CoreContext& context() const { return *m_context; }
    void setEnvironment(core::Folders folders, printing::DocumentPresenter& presenter);

    // Reads the setting `key` (exact match). An absent key leaves `value` as passed.
    void GetSetting(const QString& key, QString& value);
    // Writes the setting `key` (letter case ignored) at once; an absent key writes nothing.
    void SetSetting(const QString& key, const QString& value);
    // The setting read as a whole number; absent or not a number throws.
    qint64 settingAsInteger(const QString& key);

    // Reads the lookups and the settings again, after the database's content was replaced as a
    // whole (a restored backup).
    void ReloadAfterRestore();

    std::unique_ptr<db::Connection> ADOConnection1;
    db::Query* QueryTemp = nullptr;
    db::Query* QuerySetup = nullptr;

    db::Query* QueryElectionYear = nullptr;
    db::Query* QueryValidDepartment = nullptr;
    db::Query* QueryNation = nullptr;
    db::Query* QueryProvince = nullptr;
    db::Query* QueryProfTitle = nullptr;
    db::Query* QuerySchoolLevel = nullptr;
    db::Query* QueryDegree = nullptr;
    db::Query* QueryDictParty = nullptr;
    db::Query* QuerySubject = nullptr;
    db::Query* QueryChannel = nullptr;
    db::Query* QueryCompanyType = nullptr;
    db::Query* QueryIndustryType = nullptr;
    db::Query* QueryMinistriesType = nullptr;
    db::Query* QueryAllDepartment = nullptr;
    db::Query* QueryAcad = nullptr;
    db::Query* QueryYearSetting = nullptr;
    db::Query* QueryHighProfTitle = nullptr;
    db::Query* QueryCountry = nullptr;

    // The lookups in the order they are opened, then QuerySetup.
    const std::vector<db::Query*>& startupQueries() const { return m_startupQueries; }

private:
    void DataModuleCreate(const QString& databasePath);
    db::Query* addLookup(const char* name, const QStringList& lines);

    std::vector<db::Query*> m_startupQueries;
    std::unique_ptr<Settings> m_settings;
    printing::ScriptedPresenter m_recordingPresenter;
    std::unique_ptr<core::CoreContext> m_context;
};

// The data module of the running program; null before it is created. For pages only: core code
// is handed its context.
TGlobalData* GlobalData();
void setGlobalData(TGlobalData* data);

} // namespace data
