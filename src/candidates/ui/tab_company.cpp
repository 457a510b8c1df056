/*
 * Builds the employer tab as a record tab over the DSCompany copy: three groups of editors bound
 * to its columns, and a per-tab query of supervising bodies whose rows depend on the row's
 * ministry category. The query is first run when the tab is shown. After that, UpdateStates runs
 * it again whenever the row's category differs from m_ministriesCategory, the value RunMinistries
 * last used, so those two methods share that field. UpdateStates also enables province and
 * district from the country. The district list is refilled each time its box gains focus.
 */
#include "candidates/ui/tab_company.h"

#include "candidates/record_field_rules.h"
#include "data/global_data.h"
#include "db/query.h"
#include "db/table_copy.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace candidates {

namespace {

// One name serves both as the candidate's column and as the query's parameter (:部门类别ID), so the
// constant keeps the two in step.
const QString kCategory = QStringLiteral("部门类别ID");

} // namespace

TTabCompany::TTabCompany(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TRecordTab(owner, dataSets, "TTabCompany", "工作单位")
    , m_company(DataSet("DSCompany"))
{
    // Built here rather than taken from global data because its rows depend on this candidate's
    // category; nothing here opens it, so TabActived sees it closed on the first showing.
    QueryMinistries = new db::Query(&data::GlobalData()->connection(), this);
    QueryMinistries->setObjectName("QueryMinistries");
    QueryMinistries->setSqlLines(
        {"SELECT ID, 编码, 名称", "FROM 视图省市部委", "WHERE 单位部门ID=:部门类别ID", "ORDER BY 名称 COLLATE PINYIN"});

    BuildUnitGroup();
    BuildClassGroup();
    TEditorGrid personal(AddGroup("个人信息"));
    TextBox(personal, m_company, "TEAdminPost", "行政职务", "行政职务");
    TextBox(personal, m_company, "TETechPost", "技术职务", "技术职务");
    MainLayout()->addStretch(1);

    // Every use of m_company checks for null, this one included.
    if (m_company)
        installEmployerRules(*m_company, this);
    WatchRows(m_company);
    FinishBuilding();
}

void TTabCompany::BuildUnitGroup()
{
    const data::TGlobalData* global = data::GlobalData();
    TEditorGrid unit(AddGroup("单位信息"));
    SetFirstField(TextBox(unit, m_company, "TEFullName", "全称*", "全称", 2));
    TextBox(unit, m_company, "TEShortName", "简称", "简称");
    LookupBox(unit, m_company, "LCBCountry", "国家*", "国家ID", *global->QueryCountry);
    // Heads the address rows that follow; it has no editor of its own.
    auto* address = new QLabel("通讯地址*：", unit.container());
    unit.addRow(address);
    LCBProvince = LookupBox(unit, m_company, "LCBProvince", "省市自治区*", "省市ID", *global->QueryProvince);
    CBDistrict = DropDownText(unit, m_company, "CBDistrict", "地区", "地区", {});
    // Sized for 16 characters although its list starts empty and is filled only when the box gains
    // focus.
    CBDistrict->setMinimumContentsLength(16);
    // Sends the box's FocusIn to eventFilter, which fills in the province's districts.
    CBDistrict->installEventFilter(this);
    TextBox(unit, m_company, "TEAddress", "区县、街道、路、信箱等", "通讯地址", 2);
    TextBox(unit, m_company, "TEPostCode", "邮政编码*", "邮编");
    TextBox(unit, m_company, "TEPhone", "固定电话*", "电话");
    TextBox(unit, m_company, "TEFax", "传真", "传真");
}

void TTabCompany::BuildClassGroup()
{
    const data::TGlobalData* global = data::GlobalData();
    TEditorGrid kind(AddGroup("单位分类"));
    LookupBox(kind, m_company, "LCBCompanyType", "单位性质*", "单位性质ID", *global->QueryCompanyType);
    LookupBox(kind, m_company, "LCBIndustryType", "单位产业性质*", "产业性质ID", *global->QueryIndustryType);
    LookupBox(kind, m_company, "LCBMinistriesType", "部门类别*", kCategory, *global->QueryMinistriesType);
    LCBMinistries = LookupBox(kind, m_company, "LCBMinistries", "单位所属部门*", "所属部门ID", *QueryMinistries);
}

// The first showing reads the supervising bodies; later ones find them read.
void TTabCompany::TabActived()
{
    if (!QueryMinistries->isOpen())
        RunMinistries();
    TRecordTab::TabActived();
}

void TTabCompany::RunMinistries()
{
    // Records the category this list is built for; a null copy gives a null QVariant, which
    // UpdateStates then compares against.
    m_ministriesCategory = m_company ? m_company->value(kCategory) : QVariant();
    QueryMinistries->close();
    QueryMinistries->setParam(kCategory, m_ministriesCategory);
    QueryMinistries->open();
    FillLookup(LCBMinistries, *QueryMinistries);
    // Reloading the binding after the list is refilled shows the stored 所属部门ID against the new
    // items.
    if (auto* binding = LCBMinistries->findChild<widgets::FieldBinding*>(QString(), Qt::FindDirectChildrenOnly))
        binding->load();
}

void TTabCompany::UpdateStates()
{
    // A null copy disables both boxes; otherwise hasProvinces decides from 国家ID.
    const bool provinces = m_company && hasProvinces(m_company->value("国家ID"));
    LCBProvince->setEnabled(provinces);
    CBDistrict->setEnabled(provinces);
    // Only once the query is open, because before the first showing TabActived runs it anyway. For
    // example, if the category changes from one value to another while the tab is open, the list
    // is read again; an unchanged category costs no query.
    if (QueryMinistries->isOpen() && m_company && m_company->value(kCategory) != m_ministriesCategory)
        RunMinistries();
}

// Entering the district box offers the districts of the chosen province.
bool TTabCompany::eventFilter(QObject* watched, QEvent* event)
{
    // Filling goes through runGuarded, and the event is always passed on, so the box still
    // receives its focus.
    if (watched == CBDistrict && event->type() == QEvent::FocusIn && m_company)
        widgets::runGuarded([this] { FillDistrictList(CBDistrict, m_company->value("省市ID")); });
    return TRecordTab::eventFilter(watched, event);
}

} // namespace candidates
