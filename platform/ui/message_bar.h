#pragma once
// Message bars: the short notices a screen shows after a change ("Article ajouté", an error), one at a time, in
// the order they were handed over, by the one host of the window, above the pages, sheets and dialogs.
//
//     MessageBar bar;
//     bar.text = response.successMessage;  bar.textColor = ui::color::green;  bar.background = ui::color::black;
//     bar.floating = true;  bar.margins = {20, 5, 20, 10};  bar.cornerRadius = 10;
//     ui::MessageBarHost::of(this)->show(bar);
//
// The host belongs to the window, not to a page: a bar shown while the page changes stays over the new page.

#include "platform/ui/theme.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

namespace ui {

/** One bar: what it says, how it looks and how long it stays. The defaults are the plain bar: the message alone,
    light text on a dark grey strip along the bottom of the window, for the default display time. */
struct MessageBar
{
    enum class Swipe { None, Up, Down };

    /** How long a bar stays when it sets no time of its own, unless the process sets another display time. */
    static constexpr std::chrono::milliseconds defaultDuration {4000};
    /** The time a bar made from now on stays when it sets none of its own: defaultDuration, unless
        setDisplayTime changed it for the whole process (tests shorten it, so as not to wait bars out). */
    static std::chrono::milliseconds displayTime();
    static void setDisplayTime(std::chrono::milliseconds time);

    QString text;
    /** A title over the text; none when empty. */
    QString title;
    /** The colours of the texts: a tone of the theme is drawn by the application style sheet. */
    QColor textColor = color::messageBarText;
    QColor titleColor = color::white;
    QColor background = color::messageBarFill;
    int textPixelSize = 14;
    QFont::Weight textWeight = QFont::Normal;
    int titlePixelSize = 16;
    QFont::Weight titleWeight = QFont::Normal;
    std::chrono::milliseconds duration = displayTime();
    /** Floating: a card inside the window, margins away from its edges, its bottom edge at the bottom margin.
        Not floating: a strip across the whole width at the bottom, without margins or rounded corners. */
    bool floating = false;
    QMargins margins;
    /** When set, gives the margins from the window's size, on every resize (a bar placed from the top). */
    std::function<QMargins(QSize)> marginsForSize;
    int cornerRadius = 0;
    /** When valid, a close button in this colour ends the bar. */
    QColor closeButtonColor;
    /** A drag of the bar in this direction dismisses it. */
    Swipe swipe = Swipe::None;
};

/** Shows the window's message bars, one at a time, in order. */
class MessageBarHost : public QObject
{
    Q_OBJECT

public:
    /** The host of a window; its parent is the window, whose children the bars become. */
    explicit MessageBarHost(QWidget *window);
    ~MessageBarHost() override;

    /** The host of the widget's window, made on first use. */
    static MessageBarHost *of(QWidget *widget);
    /** The host of the widget's window, or nullptr when it has none yet. */
    static MessageBarHost *find(const QWidget *widget);

    /** Queues the bar; it shows at once when no other bar is shown. */
    void show(MessageBar bar);
    /** Ends the bar shown now; the next one in the queue follows. */
    void hideCurrent();
    /** Ends the bar shown now and drops the queue. */
    void clear();

    /** The bar shown now (object name "messageBar"), or nullptr. */
    QWidget *currentBar() const { return _current; }
    int queuedCount() const { return int(_queue.size()); }
    /** Puts the shown bar above everything else of the window. */
    void raiseBar();
    /** While the widget (a bottom navigation bar) is shown, bars stand above it rather than over it. One at a
        time; nullptr for none. The host forgets it when it is deleted. */
    void setBottomObstacle(QWidget *widget);

Q_SIGNALS:
    void barShown(QWidget *bar);
    void barHidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNext();
    void place();

    QWidget *_window;
    QQueue<MessageBar> _queue;
    QPointer<QWidget> _current;
    QPointer<QWidget> _obstacle;
    MessageBar _currentBar;
    QTimer _timer;
};

} // namespace ui
