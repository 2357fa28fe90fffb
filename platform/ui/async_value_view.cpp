#include "platform/ui/async_value_view.h"

#include "platform/ui/button.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

QLabel *greyText(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font(14));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color::grey.name()));
    return label;
}

} // namespace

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
    _layout->addWidget(_loadingPage);

    _errorPage = new QWidget(this);
    auto *error = new QVBoxLayout(_errorPage);
    error->setContentsMargins(20, 20, 20, 20);
    error->setSpacing(8);
    error->addStretch(1);
    _errorIcon = new IconLabel(QStringLiteral("error_outline"), color::red, 32, _errorPage);
    _errorIcon->hide();
    error->addWidget(_errorIcon, 0, Qt::AlignHCenter);
    _errorText = greyText(_errorPage, QStringLiteral("errorText"));
    error->addWidget(_errorText);
    _retry = new Button(QStringLiteral("Réessayer"), Button::Kind::Text, _errorPage);
    _retry->setObjectName(QStringLiteral("retryButton"));
    _retry->hide();
    connect(_retry, &QPushButton::clicked, this, [this] {
        if (_onRetry)
            _onRetry();
    });
    error->addWidget(_retry, 0, Qt::AlignHCenter);
    error->addStretch(1);
    _layout->addWidget(_errorPage);

    _emptyPage = new QWidget(this);
    auto *empty = new QVBoxLayout(_emptyPage);
    empty->setContentsMargins(20, 24, 20, 24);
    empty->setSpacing(12);
    empty->addStretch(1);
    _emptyIcon = new IconLabel(QString(), color::grey, 56, _emptyPage);
    _emptyIcon->hide();
    empty->addWidget(_emptyIcon, 0, Qt::AlignHCenter);
    _emptyText = greyText(_emptyPage, QStringLiteral("emptyText"));
    empty->addWidget(_emptyText);
    empty->addStretch(1);
    _layout->addWidget(_emptyPage);

    _layout->setCurrentWidget(_loadingPage);
}

void AsyncValueView::setDataWidget(QWidget *widget)
{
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

void AsyncValueView::setEmptyText(const QString &text)
{
    _emptyText->setText(text);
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
    _emptyWidget = widget;
    if (_emptyWidget) {
        _layout->addWidget(_emptyWidget);
        if (_state == State::Empty)
            _layout->setCurrentWidget(_emptyWidget);
    }
}

void AsyncValueView::setErrorPrefix(const QString &prefix)
{
    _errorPrefix = prefix;
}

void AsyncValueView::setErrorIcon(const QString &name)
{
    _errorIcon->setIconName(name);
    _errorIcon->setVisible(!name.isEmpty());
}

void AsyncValueView::setOnRetry(std::function<void()> retry)
{
    _onRetry = std::move(retry);
    _retry->setVisible(bool(_onRetry));
}

void AsyncValueView::setSpinnerColor(const QColor &color)
{
    _spinner->setColor(color);
}

void AsyncValueView::setState(State state, QWidget *page)
{
    _layout->setCurrentWidget(page);
    if (_state == state)
        return;
    _state = state;
    Q_EMIT stateChanged(state);
}

void AsyncValueView::showLoading()
{
    setState(State::Loading, _loadingPage);
}

void AsyncValueView::showError(const QString &text)
{
    _errorText->setText(_errorPrefix + text);
    setState(State::Error, _errorPage);
}

void AsyncValueView::showEmpty()
{
    setState(State::Empty, _emptyWidget ? _emptyWidget : _emptyPage);
}

void AsyncValueView::showData()
{
    if (!_data) {
        showEmpty();
        return;
    }
    setState(State::Data, _data);
}

} // namespace ui
