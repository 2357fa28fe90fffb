#pragma once
// The small square icon button at the end of the top bar of list screens (refresh, filter, "+"): a light grey
// 40 by 40 box with rounded corners and the icon in its middle.

#include <QAbstractButton>
#include <QColor>

#include <functional>

class RoundIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    RoundIconButton(const QString &iconName, std::function<void()> onTap, QWidget *parent = nullptr);

    QString iconName() const { return _iconName; }
    /** The icon's colour, a colour of the theme; ink unless set. */
    void setIconColor(const QColor &color);
    QColor iconColor() const { return _iconColor; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _iconName;
    QColor _iconColor;
};
