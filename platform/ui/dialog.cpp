/*
 * Puts content on a white card centred over the window, and builds the ready-made question and
 * notice on top of that. Opening wraps the content in a panel and passes both to the overlay base,
 * while the layout override sizes the card to the content within the window. The question and the
 * notice share one content builder, whose buttons close the dialog with true or false; the
 * coroutines await that value.
 */
#include "platform/ui/dialog.h"

#include "platform/ui/button.h"
#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

/** The white card with rounded corners. */
class DialogPanel : public QWidget
{
public:
    DialogPanel(QWidget *parent, int radius) : QWidget(parent), _radius(radius)
    {
        setObjectName(QStringLiteral("dialogPanel"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color::white);
        painter.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }
    // Qt passes an ignored press on to the parent widget, here the dialog around the card.
    // Accepting it keeps a press on the card from counting as one outside it.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

private:
    int _radius;
};

} // namespace

Dialog::Dialog(QWidget *origin, DialogOptions options)
    : Overlay(origin, options.dismissible), _options(std::move(options))
{
    setObjectName(_options.objectName);
}

Dialog *Dialog::open(QWidget *origin, QWidget *content, DialogOptions options)
{
    auto *dialog = new Dialog(origin, std::move(options));
    // The radius comes from the dialog's copy, as the options parameter has been moved from by
    // now.
    auto *panel = new DialogPanel(dialog, dialog->_options.cornerRadius);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    // The qualified name is needed: a plain open(panel, content) would find this static function
    // again, its options being defaulted, and recurse without end.
    dialog->Overlay::open(panel, content);
    return dialog;
}

void Dialog::layoutPanel()
{
    if (!panel())
        return;
    const QRect area = rect();
    // Leaves 24 pixels on each side: a window 1000 wide gives the default 420, one 400 wide gives
    // 352. The outer max keeps a window narrower than 48 from giving a negative width.
    const int width = std::max(0, std::min(area.width() - 48, _options.maxWidth));
    QWidget *content = this->content();
    // Wrapped text grows taller as the card gets narrower, so the height is asked for at the width
    // just settled.
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    const int least = std::max(content->minimumSizeHint().height(), content->minimumHeight());
    // The content's minimum raises the wanted height, but the window has the last word: 700 wanted
    // in a window 600 high gives 552.
    const int height = std::min(std::max(wanted, least), std::max(0, area.height() - 48));
    panel()->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}

QWidget *confirmationContent(
    const QString &title, const QString &text, const QString &confirmText, const QString &cancelText, bool destructive)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("confirmation"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(0);
    auto *heading = new QLabel(title, content);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setFont(ui::font(20, QFont::DemiBold));
    heading->setWordWrap(true);
    setTone(heading, Tone::Ink);
    column->addWidget(heading);
    if (!text.isEmpty()) {
        column->addSpacing(12);
        auto *body = new QLabel(text, content);
        body->setObjectName(QStringLiteral("dialogText"));
        body->setFont(ui::font(14));
        body->setWordWrap(true);
        setTone(body, Tone::Grey);
        column->addWidget(body);
    }
    column->addSpacing(24);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // An empty cancel text leaves out the button altogether, which is how the notice gets its
    // single one.
    if (!cancelText.isEmpty()) {
        auto *cancel = new Button(cancelText, Button::Kind::Text, content);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        cancel->setColor(color::ink);
        cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        QObject::connect(cancel, &QPushButton::clicked, content, [content] { closeDialog(content, false); });
        buttons->addWidget(cancel);
    }
    auto *ok = new Button(confirmText, Button::Kind::Filled, content);
    ok->setObjectName(QStringLiteral("confirmButton"));
    ok->setColor(destructive ? color::red : color::brandGreen);
    ok->setFixedHeight(40);
    ok->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QObject::connect(ok, &QPushButton::clicked, content, [content] { closeDialog(content, true); });
    buttons->addWidget(ok);
    column->addLayout(buttons);
    return content;
}

QCoro::Task<bool> confirm(
    QWidget *origin, QString title, QString text, QString confirmText, QString cancelText, bool destructive)
{
    auto *content = confirmationContent(title, text, confirmText, cancelText, destructive);
    DialogOptions options;
    options.objectName = QStringLiteral("confirmDialog");
    const std::optional<bool> answer = co_await showDialog<bool>(origin, content, options);
    // A dismissal gives no value and counts as a refusal, just like the cancel button's false.
    co_return answer.value_or(false);
}

QCoro::Task<> alert(QWidget *origin, QString title, QString text, QString buttonText)
{
    auto *content = confirmationContent(title, text, buttonText, QString(), false);
    // The answer is dropped, so pressing the button and dismissing the notice end the wait alike.
    co_await showDialog<bool>(origin, content);
}

} // namespace ui
