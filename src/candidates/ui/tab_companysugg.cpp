/*
 * Builds the employer-opinion tab over DSExtraInfo: an attachment-count box offering 0 to 100, a
 * secrecy line and a length-limited memo, each bound to a column. Two handlers keep the rule that
 * no attachment means no secrecy. A change to the count writes "无" into the secrecy column, and
 * UpdateSecrecy hides the secrecy caption and editor at construction, on a move to another row and
 * when the rows change. Pressing Delete in the count box clears the count through its binding.
 */
#include "candidates/ui/tab_companysugg.h"

#include "app/fonts.h"
#include "app/page.h"
#include "candidates/opinion_channel.h"
#include "db/table_copy.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"
#include "widgets/limited_memo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace candidates {

namespace {

const QString kCount = QStringLiteral("单位附件册数");
const QString kSecrecy = QStringLiteral("单位附件密级");
const QString kOpinion = QStringLiteral("单位审核意见");
// Matches the 600-character limit that the memo's caption states.
constexpr int kOpinionLimit = 600;

} // namespace

TTabCompanySugg::TTabCompanySugg(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TBaseTab(owner, dataSets)
    , m_extraInfo(DataSet(QStringLiteral("DSExtraInfo")))
{
    setObjectName(QStringLiteral("TTabCompanySugg"));
    SetTabCaption(QStringLiteral("单位意见"));
    BuildLayout();
    // fieldChanged reports every column, so the handler filters for the count itself.
    connect(m_extraInfo, &db::TableCopy::fieldChanged, this,
            widgets::guarded(this, &TTabCompanySugg::cxDBComboBox1PropertiesEditValueChanged));
    // Visibility follows both a move to another row and a change to the rows, since either can
    // bring a different count.
    connect(m_extraInfo, &db::RowSource::currentRowChanged, this,
            widgets::guarded(this, &TTabCompanySugg::UpdateSecrecy));
    connect(m_extraInfo, &db::RowSource::rowsChanged, this, widgets::guarded(this, &TTabCompanySugg::UpdateSecrecy));
    // Only the count's binding is kept, because the Delete key writes through it.
    m_count = Bind<widgets::ComboTextBinding>(m_extraInfo, kCount, cxDBComboBox1);
    Bind<widgets::LineEditBinding>(m_extraInfo, kSecrecy, TESecrecy);
    Bind<widgets::PlainTextBinding>(m_extraInfo, kOpinion, MemoCompanySugg);
    // Runs once so the first display matches the row that is present at construction.
    UpdateSecrecy();
}

void TTabCompanySugg::BuildLayout()
{
    auto* group = new QGroupBox(QStringLiteral("候选人所在单位审核意见"), this);

    cxDBComboBox1 = new QComboBox(group);
    cxDBComboBox1->setObjectName(QStringLiteral("cxDBComboBox1"));
    // 101 items, the texts "0" through "100".
    for (int count = 0; count <= 100; ++count)
        cxDBComboBox1->addItem(QString::number(count));
    // Wide enough for four digits in the window font, plus a 40-pixel margin.
    cxDBComboBox1->setMinimumWidth(QFontMetrics(app::WindowFont()).horizontalAdvance(QStringLiteral("0000")) + 40);
    cxDBComboBox1->installEventFilter(this);
    cxDBComboBox1->setToolTip(QStringLiteral("按 Delete 键清空"));

    TESecrecy = new QLineEdit(group);
    TESecrecy->setObjectName(QStringLiteral("TESecrecy"));

    MemoCompanySugg = new widgets::LimitedMemo(kOpinionLimit, group);
    MemoCompanySugg->setObjectName(QStringLiteral("MemoCompanySugg"));

    auto* counts = new QHBoxLayout;
    counts->addWidget(app::TBasePage::CaptionLabel(QStringLiteral("附件册数"), cxDBComboBox1, group));
    counts->addWidget(cxDBComboBox1);
    counts->addSpacing(16);
    m_secrecyLabel = app::TBasePage::CaptionLabel(QStringLiteral("密级情况"), TESecrecy, group);
    counts->addWidget(m_secrecyLabel);
    counts->addWidget(TESecrecy, 1);

    QLabel* memoCaption = app::TBasePage::CaptionLabel(
        QStringLiteral(
            "（候选人人事关系所在单位对候选人政治表现、廉洁自律、道德品行等方面出具意见，并对候选人《提名书》"
            "及附件材料的真实性、准确性以及涉密情况进行审核，限600字以内）"),
        MemoCompanySugg, group);
    memoCaption->setWordWrap(true);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(counts);
    groupLayout->addWidget(memoCaption);
    groupLayout->addWidget(MemoCompanySugg, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    setFocusProxy(cxDBComboBox1);
}

void TTabCompanySugg::TabActived()
{
    cxDBComboBox1->setFocus(Qt::OtherFocusReason);
}

bool TTabCompanySugg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cxDBComboBox1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Writes a null count as if the user had chosen it; returning true consumes the key so the
        // combo box does not act on it as well.
        widgets::runGuarded([this] { m_count->applyUserValue(QVariant()); });
        return true;
    }
    return TBaseTab::eventFilter(watched, event);
}

// The user chose a count (the copy announces only changes): none attached, no secrecy to state.
void TTabCompanySugg::cxDBComboBox1PropertiesEditValueChanged(const QString& column)
{
    // For example, choosing "0" sets 密级 to "无". Choosing another count later leaves the secrecy
    // text unchanged; only its visibility returns.
    if (column == kCount && isNoAttachment(m_extraInfo->text(kCount)))
        m_extraInfo->setValue(kSecrecy, QStringLiteral("无"));
}

void TTabCompanySugg::UpdateSecrecy()
{
    // With no current row (recNo below 0), the secrecy stays visible whatever the count text
    // reads.
    const bool none = m_extraInfo->recNo() >= 0 && isNoAttachment(m_extraInfo->text(kCount));
    m_secrecyLabel->setVisible(!none);
    TESecrecy->setVisible(!none);
}

} // namespace candidates
