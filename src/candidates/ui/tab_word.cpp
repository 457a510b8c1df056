/*
 * Edits the achievements document in an outside word processor. BtnEditClick hands the stored
 * bytes to AchievementEditing, and its signals drive the tab. stateChanged updates the buttons and
 * the one-minute statistics timer, and statisticsCounted updates the count label. limitsExceeded
 * warns and minimises the window, documentReturned stores the new bytes and posts the row, and
 * editingFailed shows the message. The services come from one process-wide factory read when each
 * tab is built, so SetServicesFactory affects only tabs built afterwards.
 */
#include "candidates/ui/tab_word.h"

#include "app/message_box.h"
#include "candidates/achievement_editing.h"
#include "core/error.h"
#include "data/global_data.h"
#include "db/table_copy.h"
#include "printing/libreoffice_setup.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace candidates {

namespace {

const QString kDocumentColumn = QStringLiteral("主要成就文档");

TTabWord::ServicesFactory desktopServices()
{
    // The default services look for LibreOffice from the program's folder and use the context's
    // temp folder.
    return [](const core::CoreContext& context) {
        return DesktopAchievementServices(printing::LibreOfficeSetup::find(QCoreApplication::applicationDirPath()),
                                          context.folders().tempFolder());
    };
}

TTabWord::ServicesFactory& servicesFactory()
{
    // A function-local static: one factory shared by every tab and created on first use.
    static TTabWord::ServicesFactory factory = desktopServices();
    return factory;
}

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The program's main window comes back from the task bar (or from behind the word processor).
void bringToFront(QWidget* window)
{
    // Only the minimised flag is cleared, so a maximised window stays maximised; then the window
    // is raised and activated.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

} // namespace

void TTabWord::SetServicesFactory(ServicesFactory factory)
{
    servicesFactory() = factory ? std::move(factory) : desktopServices();
}

TTabWord::TTabWord(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TBaseTab(owner, dataSets)
    , m_extraInfo(DataSet(QStringLiteral("DSExtraInfo")))
{
    setObjectName(QStringLiteral("TTabWord"));
    SetTabCaption(QStringLiteral("主要成就"));
    const core::CoreContext& context = data::GlobalData()->context();
    // The factory is called once per tab, with the same context that AchievementEditing receives.
    m_editing = std::make_unique<AchievementEditing>(context, servicesFactory()(context));
    connect(m_editing.get(), &AchievementEditing::stateChanged, this, &TTabWord::UpdateState);
    connect(m_editing.get(), &AchievementEditing::statisticsCounted, this, &TTabWord::ShowStatistics);
    connect(m_editing.get(), &AchievementEditing::limitsExceeded, this, &TTabWord::LimitsExceeded);
    connect(m_editing.get(), &AchievementEditing::documentReturned, this, &TTabWord::DocumentReturned);
    connect(m_editing.get(), &AchievementEditing::editingFailed, this, &TTabWord::EditingFailed);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &TTabWord::Timer1Timer);
    BuildLayout();
    // Sets the buttons and the timer for the idle state from the start.
    UpdateState();
}

// Defined here, where AchievementEditing is a complete type, as std::unique_ptr needs for its
// deletion.
TTabWord::~TTabWord() = default;

void TTabWord::BuildLayout()
{
    BtnEdit = new QPushButton(QStringLiteral("单击此按钮编辑“主要成就和贡献”"), this);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    BtnEdit->setAutoDefault(true); // Enter presses the focused button
    connect(BtnEdit, &QPushButton::clicked, this, &TTabWord::BtnEditClick);
    BtnClear = new QPushButton(QStringLiteral("清空当前文档"), this);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    BtnClear->setAutoDefault(true);
    connect(BtnClear, &QPushButton::clicked, this, &TTabWord::BtnClearClick);
    // Focusing the tab focuses the edit button.
    setFocusProxy(BtnEdit);

    auto* hint = wrappedLabel(
        QStringLiteral("若您保存关闭WORD时长时间没有反应，可先切换到应用程序，再切换回WORD，即可解决。"), this);
    hint->setObjectName(QStringLiteral("LblHint"));
    hint->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnEdit);
    buttons->addWidget(BtnClear);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(QStringLiteral("“主要成就和贡献”内容限填写4页，文字不超过3000字。"), this));
    layout->addWidget(wrappedLabel(
        QStringLiteral("点击下方按钮可编辑文字内容（请勿调整word页边距），保存关闭后系统将自动调整格式。"), this));
    layout->addWidget(hint);
    layout->addLayout(buttons);
    layout->addWidget(wrappedLabel(QStringLiteral("文档格式： 1.标题、正文宋体四号，标题加粗"), this));
    layout->addWidget(
        wrappedLabel(QStringLiteral("           2.各级标题序号：一级标题“一、XXXXX”；二级标题“(一)XXXXX”"), this));
    layout->addWidget(wrappedLabel(QStringLiteral("           三级标题“1.XXXXXXX”；四级标题（1）XXXXXX”"), this));
    layout->addStretch(1);
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    layout->addWidget(LblCount);
}

bool TTabWord::IsEditing() const
{
    return !m_editing->isIdle();
}

QString TTabWord::DocFile() const
{
    return m_editing->documentPath();
}

void TTabWord::UpdateState()
{
    const bool idle = m_editing->isIdle();
    // Both buttons need an idle editing and an extra-info row. The timer is started only if
    // inactive, because QTimer::start on a running timer would restart its interval.
    BtnEdit->setEnabled(idle && m_extraInfo);
    BtnClear->setEnabled(idle && m_extraInfo);
    if (idle)
        Timer1->stop();
    else if (!Timer1->isActive())
        Timer1->start();
}

void TTabWord::BtnEditClick()
{
    if (!m_extraInfo || !m_editing->isIdle())
        return;
    // The buttons are disabled so no second session can begin during start; UpdateState then sets
    // them from the editing's state, whether start succeeded or threw.
    BtnEdit->setEnabled(false);
    BtnClear->setEnabled(false);
    try {
        m_editing->start(m_extraInfo->value(kDocumentColumn).toByteArray());
    } catch (const core::Error& error) {
        app::MessageBox::error(error.message());
    }
    UpdateState();
}

void TTabWord::BtnClearClick()
{
    if (!m_extraInfo || !m_editing->isIdle())
        return;
    if (!app::MessageBox::question(QStringLiteral("您确定要清空已经填写的主要成就与贡献文档吗？")))
        return;
    // Writes a null value of byte-array type rather than an invalid QVariant, and empties the
    // count label.
    StoreDocument(QVariant(QMetaType(QMetaType::QByteArray)));
    LblCount->clear();
}

void TTabWord::Timer1Timer()
{
    // Each tick asks for fresh counts, which arrive through statisticsCounted.
    m_editing->refreshStatistics();
}

void TTabWord::ShowStatistics(int characters, int pages)
{
    // The last counts are also kept in the public fields.
    CharCount = characters;
    PageCount = pages;
    LblCount->setText(QStringLiteral("当前字数（不含空格）：%1，当前页数：%2").arg(characters).arg(pages));
}

void TTabWord::LimitsExceeded(int pages, int characters)
{
    // The signal sends pages before characters; ShowStatistics takes them the other way round.
    ShowStatistics(characters, pages);
    bringToFront(window());
    app::MessageBox::error(
        QStringLiteral("主要成就与贡献不得超过4页3000字，您已经写了%1页%2字，系统无法保存，请您继续修改。")
            .arg(pages)
            .arg(characters));
    window()->showMinimized(); // the word processor, opening the document again, comes to the front
}

void TTabWord::DocumentReturned(const QByteArray& document, int characters, int pages)
{
    bringToFront(window());
    // StoreDocument catches its own errors, so the statistics are shown even when saving fails.
    StoreDocument(document);
    ShowStatistics(characters, pages);
}

void TTabWord::EditingFailed(const QString& message)
{
    bringToFront(window());
    app::MessageBox::error(message);
}

// A change of the user's: the editor stamps the candidate and saves it with "保存".
void TTabWord::StoreDocument(const QVariant& document)
{
    // An error from setValue or post is shown to the user and not rethrown, so callers carry on.
    try {
        m_extraInfo->setValue(kDocumentColumn, document);
        m_extraInfo->post();
    } catch (const core::Error& error) {
        app::MessageBox::error(error.message());
    }
}

bool TTabWord::CloseQuery()
{
    // Closing is allowed only while idle; otherwise the message depends on whether the document is
    // still open or is being checked.
    if (m_editing->isIdle())
        return true;
    app::MessageBox::error(m_editing->isDocumentOpen()
                               ? QStringLiteral("“主要成就和贡献”文档正在文字处理程序中编辑，请先保存并关闭该文档。")
                               : QStringLiteral("正在检查“主要成就和贡献”文档，请稍候。"));
    return false;
}

} // namespace candidates
