/*
 * Batches the updating of page actions. Watch installs this object once as an application-wide
 * event filter. Mouse and key releases, focus-in, show and window-activate events each request an
 * update. A request starts a single-shot timer only when it is idle. When the timer fires,
 * UpdateNow asks every visible live page to update its actions, each call guarded so that one
 * page's exception does not stop the rest.
 */
#include "app/action_updater.h"

#include "app/page.h"
#include "widgets/error_handler.h"

#include <QCoreApplication>
#include <QEvent>

namespace app {

namespace {

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::Show:
    case QEvent::WindowActivate:
        return true;
    default:
        return false;
    }
}

} // namespace

TActionUpdater& TActionUpdater::Instance()
{
    static auto* updater = new TActionUpdater; // lives as long as the application
    return *updater;
}

TActionUpdater::TActionUpdater()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &TActionUpdater::UpdateNow);
}

void TActionUpdater::Watch()
{
    // Installing twice is refused, and so is installing before an application object exists; a
    // later call can still install.
    if (m_watching || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_watching = true;
    // The first update follows kDelayMs after watching starts, without waiting for input.
    Request();
}

void TActionUpdater::Request()
{
    // A running timer is not restarted, so a burst of events yields one update kDelayMs after its
    // first event.
    if (!m_timer.isActive())
        m_timer.start();
}

void TActionUpdater::UpdateNow()
{
    for (TBasePage* page : TBasePage::LivePages()) {
        if (page->isVisible())
            widgets::runGuarded([page] { page->UpdateActions(); });
    }
}

bool TActionUpdater::eventFilter(QObject* watched, QEvent* event)
{
    if (isInputEvent(event->type()))
        Request();
    // The filter only observes. Every event continues to its receiver unchanged.
    return QObject::eventFilter(watched, event);
}

} // namespace app
