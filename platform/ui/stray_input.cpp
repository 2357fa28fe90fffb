#include "platform/ui/stray_input.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

/** Counts the appearances: each sheet, dialog or page that appears takes the next number, and each press the
    number current when it began. */
class StrayInputGuard : public QObject
{
public:
    using QObject::QObject;

    static StrayInputGuard *instance;

    void appeared(QWidget *surface)
    {
        if (!_shown.contains(surface))
            connect(surface, &QObject::destroyed, this, [this](QObject *gone) { _shown.remove(gone); });
        _shown.insert(surface, ++_count);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            _buttons.insert(mouse->button(), {_count, mouse->timestamp()});
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            // The toolkit sends the second press of a double click as this event: it belongs to the first press
            // (when that one was recent enough to make a double click), which may have begun before a surface that
            // the first click opened.
            auto *mouse = static_cast<QMouseEvent *>(event);
            Press press {_count, mouse->timestamp()};
            if (const auto first = _buttons.constFind(mouse->button()); first != _buttons.constEnd()
                && mouse->timestamp() - first->at <= quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()))
                press.began = first->began;
            _buttons.insert(mouse->button(), press);
            return press.began < shownSince(widget);
        }
        case QEvent::MouseButtonRelease: {
            const auto pressed = _buttons.constFind(static_cast<QMouseEvent *>(event)->button());
            return pressed != _buttons.constEnd() && pressed->began < shownSince(widget);
        }
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (!key->isAutoRepeat()) {
                _keys.insert(key->key(), _count);
                return false;
            }
            const auto pressed = _keys.constFind(key->key());
            return pressed != _keys.constEnd() && *pressed < shownSince(widget);
        }
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(event);
            const auto pressed = _keys.constFind(key->key());
            const bool stray = pressed != _keys.constEnd() && *pressed < shownSince(widget);
            if (!key->isAutoRepeat() && pressed != _keys.constEnd())
                _keys.erase(pressed);
            return stray;
        }
        default:
            return false;
        }
    }

private:
    /** The number of the latest surface that holds the widget, 0 for none. */
    quint64 shownSince(const QWidget *widget) const
    {
        quint64 latest = 0;
        for (const QWidget *holder = widget; holder; holder = holder->parentWidget())
            latest = std::max(latest, _shown.value(holder, 0));
        return latest;
    }

    struct Press
    {
        /** The number current when it began. */
        quint64 began;
        /** The event's time, in milliseconds. */
        quint64 at;
    };

    quint64 _count = 0;
    QHash<const QObject *, quint64> _shown;
    QHash<int, Press> _buttons;
    QHash<int, quint64> _keys;
};

StrayInputGuard *StrayInputGuard::instance = nullptr;

} // namespace

void noteAppeared(QWidget *surface)
{
    if (StrayInputGuard::instance && surface)
        StrayInputGuard::instance->appeared(surface);
}

void installStrayInputGuard(QApplication &application)
{
    if (StrayInputGuard::instance)
        return;
    StrayInputGuard::instance = new StrayInputGuard(&application);
    application.installEventFilter(StrayInputGuard::instance);
}

} // namespace ui
