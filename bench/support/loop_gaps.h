#pragma once
// What the pause benchmarks share: a strip repainted every 16 ms as an animation would be, and the longest
// stretch in which the window's event loop did not turn.

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace bench {

/** A strip that paints a moving bar, asked to repaint at every 16 ms like an animation. */
class Ticker : public QWidget
{
public:
    Ticker()
    {
        setFixedHeight(8);
        _timer.setInterval(16);
        connect(&_timer, &QTimer::timeout, this, [this] { update(); });
        _timer.start();
        _clock.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int x = int((_clock.elapsed() / 4) % std::max(1, width()));
        painter.fillRect(QRect(x, 0, 64, height()), Qt::darkBlue);
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
};

/** Notes the longest stretch between two turns of this thread's event loop while it lives, with a timer of
    interval 0. */
class LoopGaps
{
public:
    LoopGaps()
    {
        _timer.setInterval(0);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            _longest = std::max(_longest, _clock.nsecsElapsed());
            _clock.restart();
        });
        _clock.start();
        _timer.start();
    }

    double longestMilliseconds()
    {
        _longest = std::max(_longest, _clock.nsecsElapsed());
        return double(_longest) / 1e6;
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longest = 0; ///< nanoseconds
};

} // namespace bench
