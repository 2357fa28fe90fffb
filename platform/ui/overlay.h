#pragma once
// A layer over a whole window that the user answers before going on: the common ground of bottom sheets and
// dialogs. It dims the window with a scrim, holds a panel with the caller's content, takes the keyboard (in the
// content's first field when it is one to type in), and ends once, with a value or none, which its outcome hands
// to the awaiter. A press or a key begun before it opened does nothing in it (ui::noteAppeared).
//
// The user dismisses it (none) by a press on the scrim or Escape, unless it is not dismissible; a busy content (a
// save that runs) does not keep it open, since the request goes on without it. The content closes it with a value
// at any time. It also ends, with none, when the widget that
// opened it is removed (its page popped, the sheet beneath closed) and when the navigation stack replaces all.

#include "platform/ui/outcome.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace ui {

class Overlay : public QWidget
{
    Q_OBJECT

public:
    ~Overlay() override;

    /** The open overlay whose content holds the widget, or nullptr. */
    static Overlay *of(const QWidget *inside);
    /** The overlays open over the window, the lowest first. */
    static QList<Overlay *> openOn(const QWidget *window);
    /** Ends, with none, every overlay open over the window, busy or not. */
    static void closeAll(const QWidget *window);
    /** Ends, with none, every overlay opened from the widget or from a widget inside it. */
    static void closeOpenedFrom(const QWidget *widget);

    Outcome<QVariant> outcome() const { return _outcome; }
    QWidget *content() const { return _content; }
    QWidget *panel() const { return _panel; }
    QWidget *origin() const { return _origin; }

    /** Whether its content said that a save runs; the user can still dismiss it. */
    bool isBusy() const { return _busy; }
    void setBusy(bool busy) { _busy = busy; }
    bool isDismissible() const { return _dismissible; }
    bool isFinished() const { return _finished; }

    /** Ends it with the value (none for an invalid variant), whether busy or not. */
    void finish(const QVariant &value = {});
    /** The user's way out: ends it with none, unless it is not dismissible; a running save does not hold it. */
    bool dismiss();

Q_SIGNALS:
    void finished();

protected:
    Overlay(QWidget *origin, bool dismissible);

    /** Takes the panel (a child of the overlay) and the content inside it, then shows the overlay on top. */
    void open(QWidget *panel, QWidget *content);
    /** Places the panel in the overlay's rect; called on every resize and change of the content's size. */
    virtual void layoutPanel() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void scheduleLayout();

    QPointer<QWidget> _origin;
    QPointer<QWidget> _previousFocus;
    QWidget *_panel = nullptr;
    QWidget *_content = nullptr;
    Outcome<QVariant> _outcome;
    bool _busy = false;
    bool _dismissible;
    bool _finished = false;
    bool _layoutScheduled = false;
};

/** Closes the sheet or dialog that holds the widget, with a value (any type QVariant carries). */
template<class T> void closeOverlay(QWidget *inside, T value)
{
    if (auto *overlay = Overlay::of(inside))
        overlay->finish(QVariant::fromValue(std::move(value)));
}
/** Closes the sheet or dialog that holds the widget, with none. */
void closeOverlay(QWidget *inside);
/** Tells the sheet or dialog that holds the widget that a save runs (true) or ended (false). */
void setOverlayBusy(QWidget *inside, bool busy);

} // namespace ui
