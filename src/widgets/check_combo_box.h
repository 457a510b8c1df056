#pragma once

#include <QComboBox>
#include <QVector>

#include <functional>

namespace widgets {

// A drop-down list of items with check boxes: the box shows the ticked items' texts joined by ",".
// In the open list a click or Space ticks or unticks the current item and the list stays open;
// Enter or Escape closes it. A guard may refuse a tick the user asks for.
class CheckComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CheckComboBox(QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;

    QVector<bool> ticks() const;
    // Sets every tick at once (loading): nothing is announced.
    void setTicks(const QVector<bool>& ticks);
    bool isTicked(int index) const;
    // Ticks or unticks an item as the user does; false when the guard refused.
    bool toggle(int index);

    // Asked before a user's tick changes, with the ticks it would give; false keeps them as they are.
    using Guard = std::function<bool(const QVector<bool>& proposed)>;
    void setGuard(Guard guard) { m_guard = std::move(guard); }

    // What the closed box shows.
    QString displayText() const;

    void showPopup() override;

Q_SIGNALS:
    // The user ticked or unticked an item.
    void ticksEdited();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ticksChanged();

    Guard m_guard;
    bool m_pressedInList = false;
};

} // namespace widgets
