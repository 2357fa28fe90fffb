#pragma once
// The area of a screen that shows a value being loaded: a spinner while it loads, "Erreur : " and the text on a
// failure (with "Réessayer" when the screen gives a retry), an empty text (or widget) when there is nothing, or the
// screen's own data widget.
//
//     auto *body = new ui::AsyncValueView;
//     body->setDataWidget(listView);  body->setEmptyText(u"Aucun article enregistré"_s);
//     state::watchNow(notifier, this, [body](const auto &value) { body->showValue(value); });

#include "platform/state/async_value.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace ui {

class Button;
class IconLabel;
class Spinner;

class AsyncValueView : public QWidget
{
    Q_OBJECT

public:
    enum class State { Loading, Error, Empty, Data };

    explicit AsyncValueView(QWidget *parent = nullptr);

    State state() const { return _state; }

    /** The widget shown with data; the view owns it. */
    void setDataWidget(QWidget *widget);
    QWidget *dataWidget() const { return _data; }
    /** What the empty state says, with an optional icon above it. */
    void setEmptyText(const QString &text);
    void setEmptyIcon(const QString &name);
    /** A widget of the screen's own in place of the empty text; the view owns it. */
    void setEmptyWidget(QWidget *widget);
    /** What comes before the error's text: "Erreur : " unless a screen writes it otherwise. */
    void setErrorPrefix(const QString &prefix);
    /** A bold heading above the error text ("Impossible de charger ..."); none by default. */
    void setErrorTitle(const QString &title);
    /** An icon above the error text (none by default). */
    void setErrorIcon(const QString &name);
    /** With a retry, the error shows "Réessayer", which calls it; without one, the text alone. */
    void setOnRetry(std::function<void()> retry);
    /** A widget of the screen's own under the error text (an offer to sign in again); the view owns it, the
        screen shows or hides it by the error. */
    void addErrorAction(QWidget *widget);
    void setSpinnerColor(const QColor &color);
    /** A line under the spinner ("Chargement ..."); none by default. */
    void setLoadingText(const QString &text);

    void showLoading();
    void showError(const QString &text);
    void showEmpty();
    void showData();

    /** Shows the value: loading, its error, or with data the data widget, or the empty state when isEmpty says so. */
    template<class T, class IsEmpty> void showValue(const state::AsyncValue<T> &value, IsEmpty isEmpty)
    {
        if (value.isLoading())
            showLoading();
        else if (value.hasError())
            showError(value.errorText());
        else if (isEmpty(value.value()))
            showEmpty();
        else
            showData();
    }
    /** As above, empty when the data has an isEmpty() that says so. */
    template<class T> void showValue(const state::AsyncValue<T> &value)
    {
        showValue(value, [](const T &data) {
            if constexpr (requires { data.isEmpty(); })
                return bool(data.isEmpty());
            else
                return false;
        });
    }

Q_SIGNALS:
    void stateChanged(State state);

private:
    void setState(State state, QWidget *page);

    QStackedLayout *_layout;
    State _state = State::Loading;
    QWidget *_loadingPage;
    Spinner *_spinner;
    QLabel *_loadingText;
    QWidget *_errorPage;
    IconLabel *_errorIcon;
    QLabel *_errorText;
    Button *_retry;
    QWidget *_emptyPage;
    IconLabel *_emptyIcon;
    QLabel *_emptyText;
    QWidget *_emptyWidget = nullptr;
    QWidget *_data = nullptr;
    QString _errorPrefix = QStringLiteral("Erreur : ");
    std::function<void()> _onRetry;
};

} // namespace ui
