#pragma once
// A spinner: an indeterminate progress ring painted in one colour, turning while it is shown.

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QPainter;
class QRectF;

namespace ui {

class Spinner : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(const QColor &color, int diameter = 24, QWidget *parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor &color);
    int diameter() const { return _diameter; }
    void setDiameter(int diameter);
    /** Whether it turns; it turns only while shown, and is always painted. */
    bool isSpinning() const { return _timer.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    /** Paints the ring inside rect at a phase in milliseconds: for delegates and buttons that draw one. */
    static void paint(QPainter &painter, const QRectF &rect, const QColor &color, qint64 phaseMs);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor _color;
    int _diameter;
    QTimer _timer;
    QElapsedTimer _clock;
};

} // namespace ui
