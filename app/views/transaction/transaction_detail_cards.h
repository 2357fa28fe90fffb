#pragma once
// The small display components of the transaction detail: a titled card, a caption and its value, an amount in
// francs and a coloured state pill. Built from their fields alone; none takes input.

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <optional>

/** A white card with a teal icon and a bold title over its child. */
class SectionCard : public QFrame
{
    Q_OBJECT

public:
    SectionCard(const QString &title, const QString &icon, QWidget *child, QWidget *parent = nullptr);
};

/** A caption in a 90-wide column and its value, which wraps under itself when too long. */
class TransactionInfoRow : public QWidget
{
    Q_OBJECT

public:
    TransactionInfoRow(const QString &label, const QString &value, QWidget *parent = nullptr);
};

/** A caption and an amount to the nearest whole franc, without grouping, followed by " FCFA". */
class AmountRow : public QWidget
{
    Q_OBJECT

public:
    AmountRow(const QString &label, double amount, std::optional<QColor> color, bool bold, QWidget *parent = nullptr);
};

/** A pill of the colour at 10 % with the label in the colour. */
class StatusBadge : public QLabel
{
    Q_OBJECT

public:
    StatusBadge(const QString &label, const QColor &color, QWidget *parent = nullptr);
};
