/*
 * Implements the main window. A navigation bar is built from the page registry, and a tab bar
 * keeps one page per tab as tab data. Only the page of the current tab is parented to PanelContent
 * and shown. Pages of other tabs are detached, have no parent, and are deleted by the window's
 * destructor. Switching tabs detaches the page recorded in m_attachedPage and attaches the new
 * current one. When no tab remains, the top group page opens again in a new tab. On first show, a
 * settings dialog runs if no channel is stored, and the program ends if there is still none.
 */
#include "app/form_main.h"

#include "app/application.h"
#include "app/fonts.h"
#include "app/form_splash.h"
#include "app/image_lists.h"
#include "app/nav_bar.h"
#include "app/page.h"
#include "app/page_registry.h"
#include "core/app_error.h"
#include "data/global_data.h"
#include "data/setup_logic.h"
#include "widgets/error_handler.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace app {

namespace {

// Setting keys. They are compared with stored keys exactly.
const QString kSettingChannel = QStringLiteral("遴选部门类别ID");
const QString kSettingNamedUnit = QStringLiteral("是否提名单位");
const QString kSetupPageID = QStringLiteral("系统设置");

// Returns whatever GetSetting writes into value, or an empty string when it writes nothing.
QString setting(const QString& key)
{
    QString value;
    data::GlobalData()->GetSetting(key, value);
    return value;
}

// The stored channel; a text that is not one of the channels reads as "no channel chosen yet".
qint64 storedChannel()
{
    return data::TSetupLogic(data::GlobalData()->context()).StoredChannel();
}

// Places the window's centre on the centre of the primary screen's available area. With no primary
// screen the window is not moved.
void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

// nullptr when the data holds no QObject, or one that is not a TBasePage, for example a tab whose
// data was cleared on close.
TBasePage* pageFromData(const QVariant& data)
{
    return qobject_cast<TBasePage*>(data.value<QObject*>());
}

} // namespace

void TInfoLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    Q_EMIT DoubleClicked();
}

// The first TFormMain in MainWindowList, or nullptr when there is none.
TFormMain* FormMain()
{
    for (QWidget* window : MainWindowList()) {
        if (auto* main = qobject_cast<TFormMain*>(window))
            return main;
    }
    return nullptr;
}

TFormMain::TFormMain(QWidget* parent)
    : QWidget(parent)
    , m_terminate([] { QCoreApplication::quit(); })
{
    setObjectName(QStringLiteral("FormMain"));
    try {
        // FormCreate registers the window as its first step. If any later step throws, the catch
        // below must take the window out of MainWindowList before rethrowing.
        FormCreate();
    } catch (...) {
        MainWindowList().removeOne(this); // the destructor will not run
        throw;
    }
}

TFormMain::~TFormMain()
{
    // FormDestroy: every tab's page, including the detached ones that have no parent.
    for (int index = 0; index < TabControlMain->count(); ++index)
        delete PageOfTab(index);
    MainWindowList().removeOne(this);
}

void TFormMain::FormCreate()
{
    // Registered before any step that can throw; the constructor's catch relies on this order.
    RegisterMainWindow(this);
    setWindowTitle(ApplicationTitle());
    setFont(WindowFont());
    resize(kWidth, kHeight);
    BuildLayout();
    BuildNavigation();
    centreOnScreen(this);
    // The tab bar is still empty, so this page becomes tab 0 and the current tab.
    ShowPage(kTopGroupID, true);
}

void TFormMain::BuildLayout()
{
    dxNavBarMain = new TNavBar(this);
    dxNavBarMain->setObjectName(QStringLiteral("dxNavBarMain"));
    // As wide as the longest item caption and the scroll bar: the pages keep the rest of 933 pixels.
    dxNavBarMain->setFixedWidth(170);
    // Guarded, so an exception from opening a page is reported and the window keeps running.
    connect(dxNavBarMain, &TNavBar::LinkClicked, this, widgets::guarded(this, &TFormMain::dxNavBarMainLinkClick));

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(dxNavBarMain, 1);
    // Each entry holds the address of a member pointer, so the loop below can fill LabelInfo1 to
    // LabelInfo3.
    const std::pair<TInfoLabel**, QString> labels[] = {
        {&LabelInfo1, QStringLiteral("玄圃学苑学部工作局")},
        {&LabelInfo2, QStringLiteral("玄圃市青崖区云门路17号")},
        {&LabelInfo3, QStringLiteral("邮编：990017　V20170101")},
    };
    int number = 1;
    for (const auto& [label, text] : labels) {
        *label = new TInfoLabel(text, this);
        (*label)->setObjectName(QStringLiteral("LabelInfo%1").arg(number++));
        (*label)->setFont(LabelFont());
        (*label)->setAlignment(Qt::AlignCenter);
        // All three labels share the one double-click handler.
        connect(*label, &TInfoLabel::DoubleClicked, this, &TFormMain::LabelInfo1DblClick);
        left->addWidget(*label);
    }

    TabControlMain = new QTabBar(this);
    TabControlMain->setObjectName(QStringLiteral("TabControlMain"));
    TabControlMain->setExpanding(false);
    TabControlMain->setDrawBase(true);
    // While AddTab runs, m_ignoreTabChange mutes this handler, because the new tab may be current
    // before its page is stored.
    connect(TabControlMain, &QTabBar::currentChanged, this, widgets::guarded([this] {
                if (m_ignoreTabChange)
                    return;
                // Detaching must come first. It uses m_attachedPage, the page of the tab being
                // left, before the new current page is attached.
                TabControlMainChanging();
                TabControlMainChange();
            }));
    // Close buttons exist only when there are two or more tabs; see UpdateCloseButtons.
    connect(TabControlMain, &QTabBar::tabCloseRequested, this,
            widgets::guarded(this, &TFormMain::TabControlMainCanClose));

    PanelContent = new QWidget(this);
    PanelContent->setObjectName(QStringLiteral("PanelContent"));
    auto* panelLayout = new QVBoxLayout(PanelContent);
    panelLayout->setContentsMargins(0, 2, 0, 0);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(TabControlMain);
    right->addWidget(PanelContent, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left);
    layout->addLayout(right, 1);
}

void TFormMain::BuildNavigation()
{
    // Uses two passes, so every group exists before items look up their parent, whatever the
    // registry order.
    QHash<QString, TNavBarGroup*> groups;
    for (int handle = 0; handle < PageCount(); ++handle) {
        const TPageInfo* info = PageAt(handle);
        // Top-level entries become groups keyed by their ID. The handle is the entry's index in
        // the registry.
        if (info->Parent == kTopGroupID)
            groups.insert(info->ID, dxNavBarMain->AddGroup(info->Name, handle));
    }
    for (int handle = 0; handle < PageCount(); ++handle) {
        const TPageInfo* info = PageAt(handle);
        TNavBarGroup* group = groups.value(info->Parent);
        // No item is added for an entry with a negative Tag or a parent that is not a top-level
        // group. Each item is named after its page ID.
        if (info->Tag >= 0 && group)
            group->AddItem(info->Name, handle, LargeImages().icon(info->IconIndex))->setObjectName(info->ID);
    }
}

const TPageInfo& TFormMain::RegisteredPage(const QString& ID) const
{
    // Throws AppError for an unknown ID, so callers never receive a null entry.
    const TPageInfo* info = FindPage(ID);
    if (!info)
        throw core::AppError(QStringLiteral("未找到页面: ") + ID);
    return *info;
}

void TFormMain::ShowPage(const QString& ID, bool NewTab)
{
    const TPageInfo& info = RegisteredPage(ID);
    // Replacing the current tab needs the current page's consent. When CloseQuery returns false,
    // nothing changes and no page is built.
    if (!NewTab) {
        TBasePage* current = CurrentPage();
        if (current && !current->CloseQuery())
            return;
    }
    PlacePage(info, CreateTabPage(info, info.Tag), NewTab);
}

void TFormMain::NewPage(const QString& ID, int ATag, bool NewTab)
{
    const TPageInfo& info = RegisteredPage(ID);
    // Unlike ShowPage, this takes an explicit tag and does not ask the current page whether it may
    // close.
    PlacePage(info, CreateTabPage(info, ATag), NewTab);
}

TBasePage* TFormMain::CreateTabPage(const TPageInfo& info, int tag)
{
    // Built without a parent. Its tab owns it, and it is freed by PlacePage,
    // TabControlMainCanClose or the destructor.
    return info.PageClass->Create(nullptr, tag);
}

// The new page is built before anything changes, so a page that fails to build leaves the tabs
// as they were. The page it replaces is released with deleteLater: the request may come from one
// of that page's own handlers, which must be allowed to finish.
void TFormMain::PlacePage(const TPageInfo& info, TBasePage* page, bool NewTab)
{
    const int current = TabControlMain->currentIndex();
    // With no current tab, a new tab is added even when NewTab is false.
    if (NewTab || current < 0) {
        AddTab(info.Name, page);
    } else {
        TBasePage* replaced = PageOfTab(current);
        DetachPage(replaced);
        // The new page goes into the tab data before it is attached, so CurrentPage already
        // returns it.
        TabControlMain->setTabData(current, QVariant::fromValue<QObject*>(page));
        TabControlMain->setTabText(current, info.Name);
        AttachPage(page);
        UpdateCaption();
        if (replaced)
            replaced->deleteLater();
    }
    UpdateCloseButtons();
}

void TFormMain::AddTab(const QString& caption, TBasePage* page)
{
    // addTab on an empty bar makes the tab current and emits currentChanged before setTabData
    // runs. The flag keeps the handler from seeing a tab with no page.
    m_ignoreTabChange = true;
    const int index = TabControlMain->addTab(caption);
    TabControlMain->setTabData(index, QVariant::fromValue<QObject*>(page));
    // True only when the bar was empty before this tab was added.
    const bool alreadyCurrent = TabControlMain->currentIndex() == index;
    m_ignoreTabChange = false;
    // In that case the signal was muted, so the change steps run here. Otherwise setCurrentIndex
    // emits currentChanged and the handler runs them.
    if (alreadyCurrent) {
        TabControlMainChanging();
        TabControlMainChange();
    } else {
        TabControlMain->setCurrentIndex(index);
    }
}

int TFormMain::ShowDialog(const QString& ID)
{
    const TPageInfo& info = RegisteredPage(ID);
    // The page is a child of this local dialog and is destroyed with it when ShowDialog returns.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("PageDialog"));
    dialog.setWindowTitle(info.Name);
    dialog.setFont(font());
    TBasePage* page = info.PageClass->Create(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    // Fixes the dialog at the size the page's layout asks for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(page);
    dialog.adjustSize();
    centreOnScreen(&dialog);
    // Returns QDialog's result, Accepted or Rejected.
    return dialog.exec();
}

TBasePage* TFormMain::CurrentPage() const
{
    return PageOfTab(TabControlMain->currentIndex());
}

TBasePage* TFormMain::PageOfTab(int index) const
{
    // An index out of range, including -1 for no current tab, gives nullptr.
    if (index < 0 || index >= TabControlMain->count())
        return nullptr;
    return pageFromData(TabControlMain->tabData(index));
}

void TFormMain::AttachPage(TBasePage* page)
{
    if (!page)
        return;
    // m_attachedPage records which page is in the panel, for the next detach.
    page->setParent(PanelContent);
    PanelContent->layout()->addWidget(page);
    page->show();
    m_attachedPage = page;
}

void TFormMain::DetachPage(TBasePage* page)
{
    if (!page)
        return;
    // The page survives hidden and unparented, reachable only through its tab data.
    page->hide();
    PanelContent->layout()->removeWidget(page);
    page->setParent(nullptr);
    if (m_attachedPage == page)
        m_attachedPage = nullptr;
}

void TFormMain::TabControlMainChanging()
{
    // Uses m_attachedPage rather than CurrentPage, because when currentChanged fires the index
    // already points at the new tab.
    DetachPage(m_attachedPage);
}

void TFormMain::TabControlMainChange()
{
    // -1 means the bar is empty, so a new top group tab is opened.
    if (TabControlMain->currentIndex() < 0) {
        ShowPage(kTopGroupID, true);
    } else {
        AttachPage(CurrentPage());
        UpdateCaption();
    }
    UpdateCloseButtons();
}

void TFormMain::TabControlMainCanClose(int index)
{
    // A tab closed from the background is made current first, so the page being asked is the one
    // on screen.
    if (index != TabControlMain->currentIndex())
        TabControlMain->setCurrentIndex(index);
    TBasePage* page = CurrentPage();
    // A page that refuses leaves its tab open.
    if (page && !page->CloseQuery())
        return;
    DetachPage(page);
    // Clearing the data before removeTab means that, if removal triggers the tab-change handler,
    // this tab no longer returns the page queued for deletion.
    TabControlMain->setTabData(index, {});
    if (page)
        page->deleteLater();
    TabControlMain->removeTab(index);
    // Closing the last tab reopens the top group page, so the bar is never left empty.
    if (TabControlMain->count() == 0)
        ShowPage(kTopGroupID, true);
}

void TFormMain::UpdateCaption()
{
    const int current = TabControlMain->currentIndex();
    // The caption is left unchanged while no tab is current.
    if (current >= 0)
        setWindowTitle(ApplicationTitle() + QStringLiteral(" - ") + TabControlMain->tabText(current));
}

void TFormMain::UpdateCloseButtons()
{
    // A single remaining tab cannot be closed.
    TabControlMain->setTabsClosable(TabControlMain->count() >= 2);
}

void TFormMain::dxNavBarMainLinkClick(TNavBarItem* item)
{
    // The item's Tag is the registry handle set in BuildNavigation. An unknown handle does
    // nothing.
    const TPageInfo* info = PageAt(item->Tag());
    if (!info)
        return;
    // Modal pages open in a dialog. Other pages replace the current tab, subject to the current
    // page's CloseQuery.
    if (info->ModalDialog)
        ShowDialog(info->ID);
    else
        ShowPage(info->ID, false);
}

void TFormMain::UpdateInterfaceForUserChange()
{
    // Only the exact texts count: "01" is not "1".
    const bool academicianOrUnit
        = setting(kSettingChannel) == QLatin1String("1") || setting(kSettingNamedUnit) == QLatin1String("1");
    for (TNavBarItem* item : dxNavBarMain->Items()) {
        const TPageUsages usage = PageAt(item->Tag())->Usage;
        // puAny items are always enabled. In academician or unit mode, puAcad items are enabled;
        // otherwise puUnit or puChoose items are. With channel "2" and named unit "0", an item
        // with only puAcad is disabled.
        const bool enabled = usage.contains(TPageUsage::puAny)
            || (academicianOrUnit ? usage.contains(TPageUsage::puAcad)
                                  : usage.contains(TPageUsage::puUnit) || usage.contains(TPageUsage::puChoose));
        item->setEnabled(enabled);
    }
}

void TFormMain::FormShow()
{
    // A stored channel of 1 or more means the settings are done, so only the items are refreshed.
    if (storedChannel() >= 1) {
        UpdateInterfaceForUserChange();
        return;
    }
    try {
        ShowDialog(kSetupPageID);
    } catch (...) {
        // Without its settings the program cannot be used: say why and end as on cancel.
        ReportCurrentException();
    }
    // Checked again whether the dialog was accepted, cancelled or threw. If there is still no
    // channel, the program ends.
    if (storedChannel() < 1)
        m_terminate();
}

void TFormMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show runs FormShow.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Run after the window is on screen, so that the settings dialog opens over it.
    QTimer::singleShot(0, this, widgets::guarded(this, &TFormMain::FormShow));
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // Asks each page in tab order, and the first refusal cancels the close. The pages before it
    // have already answered.
    for (int index = 0; index < TabControlMain->count(); ++index) {
        TBasePage* page = PageOfTab(index);
        if (page && !page->CloseQuery()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TFormMain::LabelInfo1DblClick()
{
    // Does nothing when FormSplash returns nullptr.
    if (TFormSplash* splash = FormSplash())
        splash->show();
}

} // namespace app
