/*
 * Builds the program's data module and keeps a process-wide pointer to it. The constructor opens
 * the connection with the schema's open options. It then creates a scratch query and the named
 * lookup queries as Qt children, a Settings object on the same connection, and a core context. All
 * lookups, plus the settings query, go into m_startupQueries in creation order, and that list is
 * opened in one pass at the end. ReloadAfterRestore refreshes the same list. The destructor drops
 * the context and settings before the child queries, all while the connection still exists.
 */
#include "data/global_data.h"

#include "core/data_locations.h"
#include "data/schema.h"
#include "data/settings.h"
#include "db/db_error.h"

#include <QCoreApplication>
#include <QDir>

namespace data {

namespace {

// Set only through setGlobalData; stays null until a module is registered.
TGlobalData* g_globalData = nullptr;

} // namespace

TGlobalData* GlobalData()
{
    return g_globalData;
}

void setGlobalData(TGlobalData* data)
{
    g_globalData = data;
}

TGlobalData::TGlobalData(QObject* parent)
    : TGlobalData(defaultDatabasePath(), parent)
{
}

TGlobalData::TGlobalData(const QString& databasePath, QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("GlobalData"));
    DataModuleCreate(databasePath);
}

TGlobalData::~TGlobalData()
{
    // Clearing only on a match leaves a different module that was registered later in place.
    if (g_globalData == this)
        g_globalData = nullptr;
    // The queries use the connection: they go before it does.
    m_context.reset();
    // The context holds references to the settings, so it is reset first; Settings owns
    // QuerySetup, which is not one of this object's children.
    m_settings.reset();
    // Deleting the child queries here, in the body, runs while ADOConnection1 is still alive:
    // member unique_ptrs are destroyed only after the body, whereas QObject would delete children
    // even later.
    qDeleteAll(findChildren<db::Query*>(Qt::FindDirectChildrenOnly));
}

QString TGlobalData::defaultDatabasePath()
{
    return core::DataLocations::standard().databasePath();
}

db::Query* TGlobalData::addLookup(const char* name, const QStringList& lines)
{
    // Parenting to this lets the destructor find the query among its direct children; pushing it
    // to m_startupQueries makes opening order follow call order.
    auto* query = new db::Query(ADOConnection1.get(), this);
    query->setObjectName(QString::fromLatin1(name));
    query->setSqlLines(lines);
    m_startupQueries.push_back(query);
    return query;
}

void TGlobalData::DataModuleCreate(const QString& databasePath)
{
    // The open options demand the schema's file stamp (kFileStamp), so a file not built by the
    // schema code is opened with that requirement.
    ADOConnection1 = std::make_unique<db::Connection>(
        db::ConnectionInfo{databasePath, QString::fromLatin1(kDatabasePassword)}, databaseOpenOptions());

    // QueryTemp is kept out of m_startupQueries: it is neither opened here nor refreshed after a
    // restore.
    QueryTemp = new db::Query(ADOConnection1.get(), this);
    QueryTemp->setObjectName(QStringLiteral("QueryTemp"));

    // Opened in this order.
    QueryElectionYear = addLookup("QueryElectionYear", {"SELECT *", "FROM 增选年度", "ORDER BY 增选年度 DESC"});
    QueryValidDepartment = addLookup("QueryValidDepartment",
                                     {"SELECT ID, 编码, 名称, 列表名 as Name", "FROM 视图有效学部", "ORDER BY 编码"});
    QueryNation = addLookup("QueryNation",
                            {"SELECT ID, 编码,名称,(编码||'-'||名称) as Name", "FROM 字典民族", "ORDER BY 编码"});
    QueryProvince = addLookup(
        "QueryProvince", {"SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name", "FROM 视图省市", "ORDER BY 编码"});
    QueryProfTitle
        = addLookup("QueryProfTitle",
                    {"SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name", "FROM 字典职称 ", "ORDER BY 编码"});
    QuerySchoolLevel = addLookup("QuerySchoolLevel", {"SELECT *, (编码 || ' - ' || 名称) as Name", "FROM 字典学历"});
    QueryDegree = addLookup("QueryDegree", {"SELECT *, (编码 || ' - ' || 名称) as Name", "FROM 字典学位"});
    QueryDictParty = addLookup(
        "QueryDictParty", {"SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name", "FROM 字典党派", "ORDER BY 编码"});
    QuerySubject = addLookup("QuerySubject", {"SELECT *", "FROM 字典学科", "ORDER BY 编码"});
    QueryChannel = addLookup("QueryChannel", {"SELECT *", "FROM 字典提名渠道", "ORDER BY 编码"});
    QueryCompanyType = addLookup("QueryCompanyType", {"SELECT ID, 编码, 名称", "FROM 字典单位性质", "ORDER BY 编码"});
    QueryIndustryType = addLookup("QueryIndustryType", {"SELECT *", "FROM 字典产业性质", "ORDER BY 编码"});
    QueryMinistriesType = addLookup(
        "QueryMinistriesType", {"SELECT * FROM 字典单位部门 ", "WHERE 名称 <> '（特别提名小组）'", "ORDER BY 编码 "});
    QueryAllDepartment = addLookup("QueryAllDepartment", {"SELECT * FROM 字典学部"});
    // Sorting by 姓名 uses a collation named PINYIN, so it has to be known to the connection when
    // this query opens.
    QueryAcad
        = addLookup("QueryAcad",
                    {"SELECT 院士.*, 字典学部.名称 AS 院士学部 ",
                     "FROM 院士 LEFT JOIN 字典学部 ON (院士.学部ID = 字典学部.ID)", "ORDER BY 姓名 COLLATE PINYIN"});
    QueryYearSetting = addLookup("QueryYearSetting", {"SELECT *", "FROM 下发系统设置", "WHERE 字段='提名年份'"});
    QueryHighProfTitle
        = addLookup("QueryHighProfTitle",
                    {"SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name", "FROM 视图高级职称", "ORDER BY 编码"});
    QueryCountry = addLookup("QueryCountry", {"SELECT ID, 编码, 名称", "FROM 字典国家"});
    // The settings query joins the list last, after every lookup, as the header's startupQueries()
    // comment states.
    m_settings = std::make_unique<Settings>(*ADOConnection1);
    QuerySetup = &m_settings->query();
    m_startupQueries.push_back(QuerySetup);
    // Until setEnvironment runs, core code gets the standard folders and the member presenter that
    // only records.
    m_context = std::make_unique<core::CoreContext>(*ADOConnection1, *m_settings, core::Folders::standard(),
                                                    m_recordingPresenter);

    // Opening waits until every query exists, so no query opens while the list is still being
    // built.
    for (db::Query* query : m_startupQueries)
        query->open();
}

void TGlobalData::setEnvironment(core::Folders folders, printing::DocumentPresenter& presenter)
{
    // The previous context is destroyed here; a reference taken earlier from context() refers to
    // that destroyed object.
    m_context = std::make_unique<core::CoreContext>(*ADOConnection1, *m_settings, std::move(folders), presenter);
}

void TGlobalData::GetSetting(const QString& key, QString& value)
{
    m_settings->GetSetting(key, value);
}

void TGlobalData::SetSetting(const QString& key, const QString& value)
{
    m_settings->SetSetting(key, value);
}

void TGlobalData::ReloadAfterRestore()
{
    // Queries that are closed stay closed; only open ones reread their rows.
    for (db::Query* query : m_startupQueries)
        if (query->isOpen())
            query->refresh();
    if (m_settings->query().isOpen())
        m_settings->query().refresh();
}

qint64 TGlobalData::settingAsInteger(const QString& key)
{
    return m_settings->integer(key);
}

} // namespace data
