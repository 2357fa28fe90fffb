#pragma once
// A labelled amount field of the sale form: the label in bold over a small filled numeric field.

#include <QWidget>

#include <functional>

class QLineEdit;

class TotalField : public QWidget
{
    Q_OBJECT

public:
    /** The field shows and edits `controller`, which it takes in; only an enabled field takes input, and
        onChange (when set) gets the new text after every change. */
    TotalField(const QString &label, QLineEdit *controller, bool enabled,
        std::function<void(const QString &)> onChange = {}, QWidget *parent = nullptr);

    QLineEdit *controller() const { return _controller; }

private:
    QLineEdit *_controller;
};
