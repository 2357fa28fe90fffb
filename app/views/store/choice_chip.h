#pragma once
// A choice chip of the shop's list screens (the order statuses, the journal's directions): a rounded pill, in its
// colour with bold text when selected, white and grey otherwise. A press anywhere on it runs its action.

#include <QColor>
#include <QLabel>

#include <functional>

class ChoiceChip : public QLabel
{
public:
    ChoiceChip(const QString &text, const QColor &colour, const QString &objectName, std::function<void()> onTap,
        QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor _colour;
    std::function<void()> _onTap;
    bool _selected = false;
};
