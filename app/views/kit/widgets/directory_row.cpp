/*
 * Draws the rows of a directory and builds the bar above them. DirectoryListModel turns a record
 * into a title, a second line and a status text; DirectoryTile reads these through the model roles
 * and hands them to paintDirectoryRow, which itself knows nothing of models. The status travels as
 * the word "Actif" or "Inactif", not as a flag, so the model and the delegate must keep to the
 * same spelling.
 */
#include "app/views/kit/widgets/directory_row.h"

#include "app/views/kit/widgets/back_button_widget.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionViewItem>

void paintDirectoryRow(QPainter &painter, const QRect &rect, const QString &iconName, const QString &title,
    const QString &subtitle, bool active)
{
    // The painter belongs to the caller, so the pen, brush, font and hint changed below are put
    // back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = rect.adjusted(16, 0, -16, 0);
    const QRectF circle(box.left(), box.center().y() - 20, 40, 40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::color::lightGreen);
    painter.drawEllipse(circle);
    ui::drawIcon(painter, circle.adjusted(9, 9, -9, -9), iconName, ui::color::green);

    const QString pill = active ? QStringLiteral("Actif") : QStringLiteral("Inactif");
    painter.setFont(ui::font(12, QFont::DemiBold));
    const QFontMetrics pillMetrics(painter.font());
    // The 20 leaves 10 on either side of the word. The pill is measured before the title because
    // its left edge sets where the title must stop.
    const int pillWidth = pillMetrics.horizontalAdvance(pill) + 20;
    const QRectF pillBox(box.right() - pillWidth, box.center().y() - 12, pillWidth, 24);
    painter.setBrush(active ? ui::color::lightGreen : ui::color::lightRed);
    painter.drawRoundedRect(pillBox, 12, 12);
    painter.setPen(active ? ui::color::green : ui::color::red);
    painter.drawText(pillBox, Qt::AlignCenter, pill);

    const int left = box.left() + 40 + 14;
    const int width = int(pillBox.left()) - 12 - left;
    painter.setPen(ui::color::ink);
    painter.setFont(ui::font(15, QFont::Bold));
    const QFontMetrics titleMetrics(painter.font());
    // A title alone is centred on the row, from 10 above the middle to 10 below; with a second
    // line it moves up to end at the middle, and that line starts 2 below.
    const QRect titleBox(left, box.center().y() - (subtitle.isEmpty() ? 10 : 20), width, 20);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(title, Qt::ElideRight, width));
    if (!subtitle.isEmpty()) {
        painter.setPen(ui::color::grey);
        painter.setFont(ui::font(13));
        const QFontMetrics subtitleMetrics(painter.font());
        painter.drawText(QRect(left, box.center().y() + 2, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
            subtitleMetrics.elidedText(subtitle, Qt::ElideRight, width));
    }
    painter.restore();
}

QString DirectoryEntry::joined(std::initializer_list<std::optional<QString>> parts)
{
    QStringList present;
    // Absent and empty parts are skipped together with their separator: "A", none, "", "B" gives
    // "A · B". With no part left the result is empty, and a row given it centres its title.
    for (const std::optional<QString> &part : parts)
        if (part && !part->isEmpty())
            present << *part;
    return present.join(QStringLiteral(" · "));
}

DirectoryTile::DirectoryTile(QString iconName, QObject *parent) : ItemDelegate(parent), _iconName(std::move(iconName))
{
    setRowHeight(68);
    setDivider(ui::color::lightLine, 68);
}

void DirectoryTile::paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintDirectoryRow(*painter, option.rect, _iconName, index.data(Qt::DisplayRole).toString(),
        index.data(DirectoryEntry::SubtitleRole).toString(),
        index.data(DirectoryEntry::StatusRole).toString() == QStringLiteral("Actif"));
}

QHBoxLayout *directoryTitleBar(QWidget *page, const QString &title, const QString &addName, std::function<void()> onAdd)
{
    // The layout has no parent yet: the caller must add it to the page's own layout, while the
    // widgets in it already belong to the page.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 8, 12, 8);
    bar->addWidget(new BackButtonWidget(page));
    auto *label = new QLabel(title, page);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setFont(ui::font(20, QFont::Bold));
    ui::setTone(label, ui::Tone::Ink);
    bar->addWidget(label, 1);
    auto *add = new ui::Button(QStringLiteral("Ajouter"), ui::Button::Kind::Text, page);
    add->setObjectName(addName);
    add->setIconName(QStringLiteral("add"));
    add->setColor(ui::color::brandGreen);
    QObject::connect(add, &QPushButton::clicked, page, std::move(onAdd));
    bar->addWidget(add);
    return bar;
}
