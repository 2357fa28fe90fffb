#pragma once
// A widget showing one icon of the icon font, in one colour, at a fixed size.

#include <QColor>
#include <QString>
#include <QWidget>

namespace ui {

class IconLabel : public QWidget
{
    Q_OBJECT

public:
    explicit IconLabel(const QString &name, const QColor &color, int size = 24, QWidget *parent = nullptr);

    QString iconName() const { return _name; }
    void setIconName(const QString &name);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    int iconSize() const { return _size; }
    void setIconSize(int size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    QColor _color;
    int _size;
};

} // namespace ui
