#pragma once
// An on/off switch: a rounded track with a round knob, green and to the right when on, grey and to the left
// when off. A click or the space bar turns it; `toggled` tells the new position.

#include <QAbstractButton>

namespace ui {

class Switch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Switch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ui
