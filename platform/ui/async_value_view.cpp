/*
 * Stacks a loading, an error and an empty page with the screen's own widgets and shows one at a
 * time. The constructor builds the built-in pages, and the setters fill them in or swap the
 * screen's widgets. Every show method ends in setState(), which switches the page, asks for a new
 * size and announces a change of state. A data or empty widget given while its state is on show
 * appears at once, so those setters may come before or after the show calls.
 */
#include "platform/ui/async_value_view.h"

#include "platform/ui/button.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/kit.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace ui {

AsyncValueView::AsyncValueView(QWidget *parent) : QWidget(parent), _layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("asyncValueView"));
    _layout->setContentsMargins(0, 0, 0, 0);

    _loadingPage = new QWidget(this);
    auto *loading = new QVBoxLayout(_loadingPage);
    loading->setContentsMargins(0, 32, 0, 32);
    _spinner = new Spinner(color::brandGreen, 32, _loadingPage);
    _spinner->setObjectName(QStringLiteral("loadingSpinner"));
    loading->addWidget(_spinner, 0, Qt::AlignCenter);
    _loadingText = text(QString(), textStyle::body, Tone::Grey, _loadingPage);
    _loadingText->setObjectName(QStringLiteral("loadingText"));
    _loadingText->setAlignment(Qt::AlignCenter);
    _loadingText->setWordWrap(true);
    _loadingText->hide();
    loading->addSpacing(16);
    loading->addWidget(_loadingText);
    _layout->addWidget(_loadingPage);

    // The error and the empty text wrap, and the area grows with their lines.
    auto *error = new EmptyState(this);
    error->setObjectName(QStringLiteral("errorState"));
    error->setIcon(QString(), color::red, 32);
    _errorPage = error;
    _errorIcon = error->iconLabel();
    _errorText = error->label();
    _errorText->setObjectName(QStringLiteral("errorText"));
    _retry = new Button(QStringLiteral("Réessayer"), Button::Kind::Text);
    _retry->setObjectName(QStringLiteral("retryButton"));
    _retry->hide();
    connect(_retry, &QPushButton::clicked, this, [this] {
        // The callback is looked up at each click, so setOnRetry() can replace it without
        // reconnecting. An empty std::function would throw if called, hence the test.
        if (_onRetry)
            _onRetry();
    });
    error->addAction(_retry);
    _layout->addWidget(_errorPage);

    auto *empty = new EmptyState(this);
    empty->layout()->setContentsMargins(20, 24, 20, 24);
    empty->layout()->setSpacing(12);
    _emptyPage = empty;
    _emptyIcon = empty->iconLabel();
    _emptyText = empty->label();
    _emptyText->setObjectName(QStringLiteral("emptyText"));
    _layout->addWidget(_emptyPage);

    // Goes straight to the layout, not through setState(): _state already starts as Loading, so no
    // signal is due.
    _layout->setCurrentWidget(_loadingPage);
}

void AsyncValueView::setDataWidget(QWidget *widget)
{
    // Without this return, giving the same widget again would schedule the deletion of the very
    // widget that stays on show.
    if (_data == widget)
        return;
    const bool shown = _state == State::Data;
    if (_data)
        _data->deleteLater();
    _data = widget;
    if (_data) {
        _layout->addWidget(_data);
        if (shown)
            _layout->setCurrentWidget(_data);
    }
}

void AsyncValueView::addErrorAction(QWidget *widget)
{
    static_cast<EmptyState *>(_errorPage)->addAction(widget);
}

void AsyncValueView::setEmptyText(const QString &text)
{
    static_cast<EmptyState *>(_emptyPage)->setText(text);
}

void AsyncValueView::setEmptyIcon(const QString &name)
{
    _emptyIcon->setIconName(name);
    _emptyIcon->setVisible(!name.isEmpty());
}

void AsyncValueView::setEmptyWidget(QWidget *widget)
{
    if (_emptyWidget)
        _emptyWidget->deleteLater();
    // With nullptr the built-in empty page takes over again at the next showEmpty().
    _emptyWidget = widget;
    if (_emptyWidget) {
        _layout->addWidget(_emptyWidget);
        if (_state == State::Empty)
            _layout->setCurrentWidget(_emptyWidget);
    }
}

void AsyncValueView::setErrorPrefix(const QString &prefix)
{
    // Joined to the text when showError() runs, so an error already on show keeps its old prefix.
    _errorPrefix = prefix;
}

void AsyncValueView::setErrorTitle(const QString &title)
{
    static_cast<EmptyState *>(_errorPage)->setTitle(title);
}

void AsyncValueView::setErrorIcon(const QString &name)
{
    _errorIcon->setIconName(name);
    _errorIcon->setVisible(!name.isEmpty());
}

void AsyncValueView::setOnRetry(std::function<void()> retry)
{
    _onRetry = std::move(retry);
    // An empty function converts to false, so passing one takes the button away again.
    _retry->setVisible(bool(_onRetry));
}

void AsyncValueView::setSpinnerColor(const QColor &color)
{
    _spinner->setColor(color);
}

void AsyncValueView::setLoadingText(const QString &text)
{
    _loadingText->setText(text);
    _loadingText->setVisible(!text.isEmpty());
}

void AsyncValueView::setState(State state, QWidget *page)
{
    // Runs even when the state stays the same, because the page may differ within one state: Empty
    // has both a built-in page and a custom widget.
    _layout->setCurrentWidget(page);
    // A new text may need more lines: the layout that holds the view hears of its new height.
    _layout->invalidate();
    updateGeometry();
    // Two errors in a row update the text and the height but emit stateChanged once.
    if (_state == state)
        return;
    // Stored before the signal, so a slot that reads state() or calls a show method works from the
    // new state.
    _state = state;
    Q_EMIT stateChanged(state);
}

void AsyncValueView::showLoading()
{
    setState(State::Loading, _loadingPage);
}

void AsyncValueView::showError(const QString &text)
{
    static_cast<EmptyState *>(_errorPage)->setText(_errorPrefix + text);
    setState(State::Error, _errorPage);
}

void AsyncValueView::showEmpty()
{
    setState(State::Empty, _emptyWidget ? _emptyWidget : _emptyPage);
}

void AsyncValueView::showData()
{
    // Without a data widget the state becomes Empty, not Data. A widget set afterwards therefore
    // waits for the next showData().
    if (!_data) {
        showEmpty();
        return;
    }
    setState(State::Data, _data);
}

} // namespace ui
