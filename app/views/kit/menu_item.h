#pragma once
// A menu row: a blue icon, the label and a grey chevron; a press runs its action.

#include <QAbstractButton>

#include <functional>

class MenuItem : public QAbstractButton
{
    Q_OBJECT

public:
    MenuItem(const QString &iconName, const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _iconName;
};
