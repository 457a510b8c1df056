/*
 * Reads and saves the nomination settings of an installation: channel, selecting department and
 * optional named unit, all stored as text settings, plus the channel and department lists read
 * from dictionary tables. Save normalises the choice and rejects an incomplete one. It then hands
 * channel and department to SaveChannelAndDepartment and the unit to SaveUnit. Each of these
 * writes only when the stored text differs, and copies the stored values onto every candidate row
 * when active candidates exist and the confirm callback agrees.
 */
#include "data/setup_logic.h"

#include "data/settings.h"
#include "db/connection.h"
#include "db/query.h"

namespace data {

namespace {

const QString kChannel = QStringLiteral("遴选部门类别ID");
const QString kDepartment = QStringLiteral("遴选部门ID");
const QString kNamedUnit = QStringLiteral("是否提名单位");
const QString kUnitName = QStringLiteral("推荐单位名称");
const QString kPersonInCharge = QStringLiteral("推荐单位负责人");

// Trims the text, then parses it as a whole number. Any text that toLongLong cannot parse, empty
// text included, yields 0.
qint64 toInteger(const QString& text)
{
    return text.trimmed().toLongLong();
}

} // namespace

TSetupLogic::TSetupLogic(const core::CoreContext& context)
    : m_context(context)
{
}

QString TSetupLogic::Setting(const QString& key)
{
    return m_context.settings().text(key);
}

qint64 TSetupLogic::StoredChannel()
{
    const qint64 channel = m_context.settings().integerOr(kChannel, 0);
    return IsKnownChannel(channel) ? channel : 0;
}

qint64 TSetupLogic::StoredDepartment()
{
    return m_context.settings().integerOr(kDepartment, 0);
}

bool TSetupLogic::StoredNamedUnit()
{
    return m_context.settings().integerOr(kNamedUnit, 0) > 0;
}

bool TSetupLogic::IsKnownChannel(qint64 channel)
{
    return channel == 1 || channel == 5 || channel == 2;
}

QVector<SetupItem> TSetupLogic::ReadItems(const QString& sql, const db::Params& params)
{
    db::Query query(&m_context.connection());
    query.setSql(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    QVector<SetupItem> items;
    for (query.first(); !query.eof(); query.next())
        items.push_back(
            {query.field(QStringLiteral("ID")).asInteger(), query.field(QStringLiteral("名称")).asString()});
    return items;
}

QVector<SetupItem> TSetupLogic::LoadChannels()
{
    QVector<SetupItem> channels;
    // Three queries rather than one IN list: this keeps the order 1, 5, 2, and a channel missing
    // from the dictionary adds no item.
    channels += ReadItems(QStringLiteral("SELECT * FROM 字典提名渠道 WHERE ID = 1"));
    channels += ReadItems(QStringLiteral("SELECT * FROM 字典提名渠道 WHERE ID = 5"));
    channels += ReadItems(QStringLiteral("SELECT * FROM 字典提名渠道 编码 WHERE ID = 2"));
    return channels;
}

QVector<SetupItem> TSetupLogic::LoadDepartments(qint64 channel)
{
    return ReadItems(QStringLiteral("SELECT * FROM 视图省市部委  WHERE 提名渠道ID=:channel ORDER BY 编码"),
                     {{QStringLiteral("channel"), channel}});
}

int TSetupLogic::ActiveCandidateCount()
{
    return static_cast<int>(m_context.connection()
                                .scalar(QStringLiteral("SELECT count(*) AS c FROM 候选人 WHERE 是否删除='否'"))
                                .toLongLong());
}

TSetupLogic::SaveResult TSetupLogic::Save(SetupChoice choice, const Confirm& confirmApplyToCandidates)
{
    choice.unitName = choice.unitName.trimmed();
    choice.personInCharge = choice.personInCharge.trimmed();
    // For channel 1 the department becomes -1 and the unit fields are cleared. Channel 1 therefore
    // always passes both checks below and stores -1 as its department.
    if (choice.channel == kAcademicianChannel) {
        choice.department = -1;
        choice.unitName.clear();
        choice.personInCharge.clear();
        choice.namedUnit = false;
    }
    if (choice.namedUnit && (choice.unitName.isEmpty() || choice.personInCharge.isEmpty()))
        return SaveResult::Incomplete;
    // Tests whether a department is present, not its value. An empty department list leaves it
    // unset and gives Incomplete, while an id of 0 would pass.
    if (!choice.department)
        return SaveResult::Incomplete;

    // Counted once for both steps. Each step asks confirm only when this count is above 0 and its
    // own settings changed, so the callback can run twice.
    const int candidates = ActiveCandidateCount();
    SaveChannelAndDepartment(choice, candidates, confirmApplyToCandidates);

    const QString unit = choice.namedUnit ? QStringLiteral("1") : QStringLiteral("0");
    if (Setting(kNamedUnit) != unit)
        m_context.settings().SetSetting(kNamedUnit, unit);

    if (choice.namedUnit)
        SaveUnit(choice, candidates, confirmApplyToCandidates);
    return SaveResult::Saved;
}

void TSetupLogic::SaveChannelAndDepartment(const SetupChoice& choice, int candidates, const Confirm& confirm)
{
    const QString channel = QString::number(choice.channel);
    const QString department = QString::number(*choice.department);
    if (channel == Setting(kChannel) && department == Setting(kDepartment))
        return;

    m_context.settings().SetSetting(kChannel, channel);
    m_context.settings().SetSetting(kDepartment, department);

    db::Connection& connection = m_context.connection();
    // Reads the values back from the settings rather than from choice, so the tables get what is
    // stored. If a key row is absent, SetSetting wrote nothing, and the old or empty text is used;
    // empty text gives 0.
    const db::Params stored{{QStringLiteral("dep"), toInteger(Setting(kDepartment))}};
    // These two tables follow every change of channel or department without asking; only candidate
    // rows wait for confirmation.
    connection.execute(QStringLiteral("UPDATE 遴选委员会 SET 遴选部门ID=:dep"), stored);
    connection.execute(QStringLiteral("UPDATE 遴选单位信息 SET 遴选部门ID=:dep"), stored);

    if (candidates > 0 && confirm()) {
        connection.execute(QStringLiteral("UPDATE 候选人 SET 提名渠道ID=:ch, 遴选部门ID=:dep "),
                           {{QStringLiteral("ch"), toInteger(Setting(kChannel))},
                            {QStringLiteral("dep"), toInteger(Setting(kDepartment))}});
    }
}

void TSetupLogic::SaveUnit(const SetupChoice& choice, int candidates, const Confirm& confirm)
{
    if (choice.unitName == Setting(kUnitName) && choice.personInCharge == Setting(kPersonInCharge))
        return;

    m_context.settings().SetSetting(kUnitName, choice.unitName);
    m_context.settings().SetSetting(kPersonInCharge, choice.personInCharge);

    // Channel and department are stamped on the candidates here as well. Confirming at this step
    // applies the whole stored choice, even if the first step was declined or found nothing to
    // change.
    if (candidates > 0 && confirm()) {
        m_context.connection().execute(
            QStringLiteral("UPDATE 候选人    SET 提名渠道ID=:ch, 遴选部门ID=:dep,        推荐单位名称=:name,"
                           "        推荐单位负责人=:person"),
            {{QStringLiteral("ch"), toInteger(Setting(kChannel))},
             {QStringLiteral("dep"), toInteger(Setting(kDepartment))},
             {QStringLiteral("name"), Setting(kUnitName)},
             {QStringLiteral("person"), Setting(kPersonInCharge)}});
    }
}

} // namespace data
