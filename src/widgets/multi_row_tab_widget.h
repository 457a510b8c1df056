#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

class QShortcut;
class QStackedWidget;

namespace widgets {

class TabStrip;

// Pages under a strip of captions that wraps into several rows when the captions do not fit in
// one, so that every caption stays visible. Ctrl+Tab and Ctrl+PgDown show the next page,
// Ctrl+Shift+Tab and Ctrl+PgUp the previous one (both wrap round), wherever the focus is inside
// (or inside the wider scope the owner sets).
// A page the user switches to with these keys or a click gets the focus on its first field (the
// strip when it has none); moving along the captions with the arrow keys keeps the focus on the
// strip.
class MultiRowTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MultiRowTabWidget(QWidget* parent = nullptr);

    int addTab(QWidget* page, const QString& caption);
    int count() const;
    QWidget* widget(int index) const;
    int indexOf(const QWidget* page) const;
    QString tabText(int index) const;
    void setTabText(int index, const QString& caption);

    int currentIndex() const;
    QWidget* currentWidget() const;
    void setCurrentIndex(int index);

    TabStrip* tabBar() const { return m_strip; }

    // The keys that switch pages work while the focus is anywhere inside `scope` (a page that
    // holds the tabs and fields of its own above them, say).
    void setShortcutScope(QWidget* scope);

Q_SIGNALS:
    void currentChanged(int index);

private:
    void showPage(int index);
    // A switch the user asked for, with the keyboard or the mouse.
    void switchTo(int index);
    void step(int delta);

    TabStrip* m_strip;
    QStackedWidget* m_pages;
    QVector<QPointer<QShortcut>> m_shortcuts;
};

} // namespace widgets
