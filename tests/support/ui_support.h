#pragma once

// Helpers for tests that drive the program's windows as a user does: widgets and actions found by
// their object names, clicks and keys sent as events, waits that process events until a condition
// holds, and message boxes and dialogs answered by script.

#include "app/action_updater.h"
#include "app/message_box.h"
#include "app/page.h"
#include "widgets/tab_strip.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>

// Waits as Qt's QTRY_VERIFY and QTRY_COMPARE do (the condition is tried again while events are
// processed, for up to five seconds) and reports through GoogleTest, which Qt's own macros cannot.
#define QTRY_EXPECT_TRUE(condition)                                                                                    \
    EXPECT_TRUE(::testing_support::waitFor([&] { return static_cast<bool>(condition); })) << "waited for " #condition
#define QTRY_EXPECT_FALSE(condition) QTRY_EXPECT_TRUE(!(condition))
#define QTRY_ASSERT_TRUE(condition)                                                                                    \
    ASSERT_TRUE(::testing_support::waitFor([&] { return static_cast<bool>(condition); })) << "waited for " #condition
#define QTRY_EXPECT_EQ(actual, expected)                                                                               \
    if (::testing_support::waitFor([&] { return (actual) == (expected); }); false) {                                   \
    } else                                                                                                             \
        EXPECT_EQ(actual, expected)

namespace testing_support {

inline constexpr int kWaitMs = 5000;

// Processes events until `condition` holds; false when it still does not after kWaitMs.
template<class Condition> bool waitFor(Condition condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

// The window is not as the test expects (a widget missing, hidden or disabled): the test ends
// with this message.
class UiTestError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline std::string describe(const QObject* object)
{
    return (object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                           : object->objectName())
        .toStdString();
}

// The one descendant of `parent` of type T with the object name `name`.
template<class T> T* child(const QObject* parent, const QString& name)
{
    const QList<T*> found = parent->findChildren<T*>(name);
    if (found.size() != 1)
        throw UiTestError(std::to_string(found.size()) + " objects named '" + name.toStdString() + "' of type "
                          + T::staticMetaObject.className() + " under " + describe(parent));
    return found.front();
}

inline void requireUsable(const QWidget* widget)
{
    if (!widget->isVisible())
        throw UiTestError(describe(widget) + " is not shown");
    if (!widget->isEnabled())
        throw UiTestError(describe(widget) + " is disabled");
}

// Where a click lands on the button: check boxes react only on their box and caption.
inline QPoint clickPoint(QAbstractButton* button)
{
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center();
    }
    return button->rect().center();
}

// Clicks a button that is shown and enabled.
inline void click(QAbstractButton* button)
{
    requireUsable(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, clickPoint(button));
}

inline void clickButton(const QObject* parent, const QString& name)
{
    click(child<QAbstractButton>(parent, name));
}

// Triggers an action that no button shows, once it is enabled.
inline void trigger(QAction* action)
{
    if (!action->isEnabled())
        throw UiTestError(describe(action) + " is disabled");
    action->trigger();
}

// Types text as key presses, Chinese included (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Selects everything in a text box and types `text` over it (nothing typed: the box is emptied).
inline void replaceText(QWidget* widget, const QString& text)
{
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Backspace);
    typeText(widget, text);
}

// Chooses an item of a drop-down list with the keyboard, one step at a time as the user does.
inline void chooseItem(QComboBox* combo, int index)
{
    if (!combo->isEnabled())
        throw UiTestError(describe(combo) + " is disabled");
    if (index < 0 || index >= combo->count())
        throw UiTestError(describe(combo) + " has no item " + std::to_string(index));
    if (combo->isEditable()) {
        // Home moves the text cursor of an editable box: step up to the first item instead.
        if (combo->currentIndex() < 0)
            QTest::keyClick(combo, Qt::Key_Down);
        for (int before = -1; combo->currentIndex() > 0 && combo->currentIndex() != before;) {
            before = combo->currentIndex();
            QTest::keyClick(combo, Qt::Key_Up);
        }
    } else {
        QTest::keyClick(combo, Qt::Key_Home);
    }
    for (int step = 0; step < index; ++step)
        QTest::keyClick(combo, Qt::Key_Down);
    if (combo->currentIndex() != index)
        throw UiTestError(describe(combo) + " did not move to item " + std::to_string(index) + " (it is at item "
                          + std::to_string(combo->currentIndex()) + ")");
}

inline void chooseItem(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    if (index < 0)
        throw UiTestError(describe(combo) + " has no item '" + text.toStdString() + "'");
    chooseItem(combo, index);
}

// Clicks a cell of a grid, which also gives the grid the focus.
inline void clickCell(QAbstractItemView* view, int row, int column = 0)
{
    requireUsable(view);
    const QModelIndex index = view->model()->index(row, column);
    if (!index.isValid())
        throw UiTestError(describe(view) + " has no cell " + std::to_string(row) + "/" + std::to_string(column));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Double-clicks at `position` of a grid's viewport (its centre when null): press, release,
// double-click, release, as the window system delivers them.
inline void doubleClick(QAbstractItemView* view, QPoint position = {})
{
    requireUsable(view);
    QWidget* viewport = view->viewport();
    if (position.isNull())
        position = viewport->rect().center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, position);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, position);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, position);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, position);
}

inline void doubleClickCell(QAbstractItemView* view, int row, int column = 0)
{
    const QModelIndex index = view->model()->index(row, column);
    if (!index.isValid())
        throw UiTestError(describe(view) + " has no cell " + std::to_string(row) + "/" + std::to_string(column));
    view->scrollTo(index);
    doubleClick(view, view->visualRect(index).center());
}

// The first row of a grid whose cell in `column` shows `text`; -1 when none does.
inline int rowShowing(const QAbstractItemView* view, int column, const QString& text)
{
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, column).data().toString() == text)
            return row;
    }
    return -1;
}

inline void clickTab(QTabBar* tabs, int index)
{
    requireUsable(tabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// Clicks a caption of a multi-row tab strip (the candidate editor's tabs).
inline void clickTab(widgets::TabStrip* tabs, int index)
{
    requireUsable(tabs);
    if (index < 0 || index >= tabs->count())
        throw UiTestError(describe(tabs) + " has no tab " + std::to_string(index));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// Clicks the close button of a tab (on whichever side the style puts it).
inline void clickTabCloseButton(QTabBar* tabs, int index)
{
    QWidget* button = tabs->tabButton(index, QTabBar::RightSide);
    if (!button)
        button = tabs->tabButton(index, QTabBar::LeftSide);
    auto* closeButton = qobject_cast<QAbstractButton*>(button);
    if (!closeButton)
        throw UiTestError("tab " + std::to_string(index) + " of " + describe(tabs) + " has no close button");
    click(closeButton);
}

// Answers the next question box (Yes or No); unanswered questions read as No.
inline void answerNextMessageBox(bool yes)
{
    app::MessageBox::setNextAnswer(yes);
}

// The message boxes shown since the last call. Every test program runs its tests with scripted boxes
// and fails a test that leaves an error box it has not taken.
inline QVector<app::MessageBox::Shown> takeShown()
{
    const QVector<app::MessageBox::Shown> shown = app::MessageBox::shown();
    app::MessageBox::clearShown();
    return shown;
}

inline QStringList takeShownTexts()
{
    QStringList texts;
    for (const app::MessageBox::Shown& shown : takeShown())
        texts << shown.text;
    return texts;
}

// Answers the next modal dialog: once one is showing, `answer` runs inside its event loop (once)
// and must close it. A dialog the answer leaves open, or an answer that fails, fails the test and
// the dialog is rejected, so that a test never waits for a click. Nothing is answered after the
// object is gone.
class DialogAnswer
{
public:
    explicit DialogAnswer(std::function<void(QDialog*)> answer)
        : m_answer(std::move(answer))
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                answerDialog(dialog);
        });
        m_poll.start();
    }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

    bool answered() const { return m_answered; }

private:
    void answerDialog(QDialog* dialog)
    {
        m_poll.stop();
        m_answered = true;
        try {
            m_answer(dialog);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "answering the dialog: " << error.what();
        }
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the answer left the dialog " << describe(dialog) << " open";
            dialog->reject();
        }
    }

    std::function<void(QDialog*)> m_answer;
    QTimer m_poll;
    bool m_answered = false;
};

// A page that only counts the idle-time action updates, so that a test can wait for the update
// that follows its input before it checks that an action stayed disabled.
class IdleUpdateWitness : public app::TBasePage
{
public:
    explicit IdleUpdateWitness(QWidget* owner)
        : TBasePage(owner)
    {
        setObjectName(QString::fromLatin1(kName));
        setFixedSize(0, 0);
    }
    static constexpr const char* kName = "IdleUpdateWitness";
    void UpdateActions() override { ++updates; }
    int updates = 0;
};

// Waits until the action updater has run the shown pages' update handlers after the input so far.
// The witness it places in `window` counts as a live page.
inline void waitForIdleUpdate(QWidget* window)
{
    auto* witness = static_cast<IdleUpdateWitness*>(
        window->findChild<app::TBasePage*>(QString::fromLatin1(IdleUpdateWitness::kName), Qt::FindDirectChildrenOnly));
    if (!witness) {
        witness = new IdleUpdateWitness(window);
        witness->show();
    }
    const int before = witness->updates;
    app::TActionUpdater::Instance().Request();
    if (!waitFor([&] { return witness->updates > before; }))
        throw UiTestError("the idle-time action update did not run in " + describe(window));
}

} // namespace testing_support
