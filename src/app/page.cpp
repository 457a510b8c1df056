/*
 * Provides the base class of every page and the helpers that pages share. Each TBasePage stores
 * its tag both in a member and as a dynamic property, takes the window font, and joins a static
 * list of live pages that its destructor leaves again. TPageClassInfo::Create builds the concrete
 * page first and only then runs AdjustControls, so buttons and actions made by the concrete
 * constructor get the common sizing and pictures. On the first show only, the focus moves to the
 * chosen or first field. Also here: filling combo boxes from SQL, caption labels, right-aligned
 * button rows and closing the enclosing dialog.
 */
#include "app/page.h"

#include "app/action_updater.h"
#include "app/fonts.h"
#include "app/image_lists.h"
#include "data/global_data.h"
#include "db/query.h"
#include "widgets/focus.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace app {

namespace {

// A function-local static, so the list exists before any page needs it, whatever the order of
// static initialisation.
QList<TBasePage*>& livePages()
{
    static QList<TBasePage*> pages;
    return pages;
}

void sizeButtonToCaption(QPushButton* button, const QFontMetrics& metrics)
{
    QString caption = button->text();
    // The mnemonic marker is not drawn, so it is removed before the caption is measured.
    caption.remove(QLatin1Char('&'));
    // Buttons with no caption, or with a nonzero tag, keep the size they already have.
    if (caption.isEmpty() || TagOf(button) != 0)
        return;
    // Example: a caption 60 px wide in a font 17 px high gives a 100 × 33 button.
    button->setFixedSize(metrics.horizontalAdvance(caption) + 40, metrics.height() + 16);
}

} // namespace

int TagOf(const QObject* object)
{
    // An unset property converts to 0, so untagged objects read as tag 0.
    return object->property(kTagProperty).toInt();
}

void SetTag(QObject* object, int tag)
{
    object->setProperty(kTagProperty, tag);
}

TBasePage::TBasePage(QWidget* owner, int tag)
    : QFrame(owner)
    , m_tag(tag)
{
    SetTag(this, tag);
    // The font the page is shown in, tabs and dialogs alike, so that what the page measures while
    // it builds itself holds when it is shown.
    setFont(WindowFont());
    // Appended in construction order; the destructor removes the same pointer.
    livePages().push_back(this);
    TActionUpdater::Instance().Watch();
}

TBasePage::~TBasePage()
{
    livePages().removeOne(this);
}

QList<TBasePage*> TBasePage::LivePages()
{
    // Returns a copy, so removals made later do not change a list the caller is walking.
    return livePages();
}

void TBasePage::AdjustControls()
{
    const QFontMetrics metrics(WindowFont());
    // findChildren searches recursively, so buttons in nested containers are adjusted as well.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        sizeButtonToCaption(button, metrics);
        button->setAutoDefault(true);
    }
    for (QAction* action : findChildren<QAction*>()) {
        // Only actions made by CreateAction with an image index carry this property.
        const QVariant index = action->property(kImageIndexProperty);
        if (index.isValid())
            action->setIcon(SmallImages().icon(index.toInt()));
    }
}

void TBasePage::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // m_opened limits the focus move to the first show, so returning to a tab keeps the field the
    // user was in.
    if (m_opened)
        return;
    m_opened = true;
    FocusFirstField();
}

void TBasePage::FocusFirstField()
{
    // The QPointer reads null once the chosen field is deleted; a disabled or hidden field falls
    // back to the first field in Tab order.
    if (m_firstField && m_firstField->isEnabled() && m_firstField->isVisibleTo(this))
        m_firstField->setFocus(Qt::OtherFocusReason);
    else
        widgets::focusFirstField(this);
}

void TBasePage::FillComboBox(QComboBox* items, const QString& sqlText, const QString& defaultText)
{
    // The unique_ptr frees the query even when opening it or reading a field throws.
    auto query = std::make_unique<db::Query>(&data::GlobalData()->connection());
    query->setSql(sqlText);
    items->clear();
    // The default item carries 0 as its data, apart from the IDs of the real rows.
    if (!defaultText.isEmpty())
        items->addItem(defaultText, 0);
    query->open();
    // Rows are added in the order the statement returns them.
    for (query->first(); !query->eof(); query->next())
        items->addItem(query->field(QStringLiteral("Name")).asString(), query->field(QStringLiteral("ID")).asInteger());
}

QLabel* TBasePage::CaptionLabel(const QString& caption, QWidget* editor, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(editor);
    editor->setAccessibleName(caption);
    return label;
}

QHBoxLayout* TBasePage::RightAlignedButtons(const QList<QWidget*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

void TBasePage::CloseDialog(int result)
{
    // When the page sits in a main-window tab, window() is not a QDialog and nothing happens.
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->done(result);
}

QAction* TBasePage::CreateAction(const QString& objectName, const QString& caption, int imageIndex)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(objectName);
    // A negative index sets no property, so AdjustControls leaves the action's icon alone.
    if (imageIndex >= 0)
        action->setProperty(kImageIndexProperty, imageIndex);
    return action;
}

TBasePage* TPageClassInfo::Create(QWidget* owner, int tag) const
{
    // Held in a unique_ptr so that the page is deleted if AdjustControls throws; release hands
    // ownership over only on success.
    std::unique_ptr<TBasePage> page(Construct(owner, tag));
    page->AdjustControls();
    return page.release();
}

} // namespace app
