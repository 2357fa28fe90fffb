#pragma once
// The back arrow at the start of the top bar of a pushed page: a press removes the page, giving nothing back.

#include <QToolButton>

class BackButtonWidget : public QToolButton
{
    Q_OBJECT

public:
    explicit BackButtonWidget(QWidget *parent = nullptr);
};
