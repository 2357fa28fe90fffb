#pragma once
// A picker box that shows one choice of a form (a date, a currency, a driver, a vehicle, a customer) and runs the
// form's action when pressed, and the bottom-sheet list behind the record pickers: the records of a state holder,
// followed while the sheet is open, under a header whose "Ajouter" opens the form of a missing record.
//
//     const std::optional<Driver> driver = co_await showAsyncPicker<Driver>(this, driverProvider(),
//         [](const DriverNotifier::State &drivers) { return drivers; }, {.emptyText = u"Aucun chauffeur"_s, ...});
//     if (!self) co_return;

#include "platform/state/async_value.h"
#include "platform/state/watch.h"
#include "platform/ui/bottom_sheet.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListView;

namespace ui {
class AsyncValueView;
}

/** The box: the icon, the label over the value (or "À choisir"), and a spinner or a down chevron at the end.
    A press always runs the action, even while loading. */
class PickerField : public QAbstractButton
{
    Q_OBJECT

public:
    PickerField(const QString &label, std::optional<QString> value, const QString &iconName, bool loading,
        std::function<void()> onTap, QWidget *parent = nullptr);

    std::optional<QString> value() const { return _value; }
    void setValue(std::optional<QString> value);
    bool isLoading() const { return _loading; }
    void setLoading(bool loading);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _label;
    std::optional<QString> _value;
    QString _iconName;
    bool _loading;
    QWidget *_spinner;
};

/** The picker sheet's header: the title, and "Ajouter", which runs the caller's action (the new-record form it
    opens over the picker) with the header as its origin. */
class SheetTitle : public QWidget
{
    Q_OBJECT

public:
    SheetTitle(const QString &title, std::function<void(QWidget *)> onAdd, QWidget *parent = nullptr);

private:
    std::function<void(QWidget *)> _onAdd;
};

/** One row of the picker: its title, its second line (none: a row without one) and its check mark. */
struct PickerRow
{
    QString title;
    std::optional<QString> subtitle;
    bool selected = false;
};

/** The content of the picker sheet: the header, then the spinner, the error with "Réessayer", the empty text or
    the rows. A press on a row emits rowChosen, then closes the sheet. */
class PickerSheet : public QWidget
{
    Q_OBJECT

public:
    PickerSheet(const QString &title, const QString &emptyText, std::function<void()> onRetry,
        std::function<void(QWidget *)> onAdd = {}, QWidget *parent = nullptr);

    void showLoading();
    void showError(const QString &text);
    void showRows(const QList<PickerRow> &rows);

Q_SIGNALS:
    void rowChosen(int row);

private:
    ui::AsyncValueView *_body;
    QListView *_list;
};

/** What a caller tells the record picker, besides the holder it watches. */
template<class T> struct AsyncPickerOptions
{
    QString emptyText;
    std::function<bool(const T &)> isSelected;
    std::function<QString(const T &)> labelOf;
    std::function<void()> onRetry;
    /** What "Ajouter" opens over the picker, given the sheet's header as origin. */
    std::function<void(QWidget *)> onAdd;
    std::function<std::optional<QString>(const T &)> subtitleOf;
    QString title;
};

/**
 * Opens the picker over the context's window: the items that watchItems reads out of the holder's state, redrawn
 * on every change of the holder while the sheet is open. Gives the item pressed, or none when the sheet is
 * dismissed. watchItems takes the holder's state and gives a state::AsyncValue<QList<T>>.
 */
template<class T, class Holder, class WatchItems>
QCoro::Task<std::optional<T>> showAsyncPicker(
    QWidget *context, Holder &holder, WatchItems watchItems, AsyncPickerOptions<T> options)
{
    auto *sheet = new PickerSheet(options.title, options.emptyText, options.onRetry, options.onAdd);
    auto items = std::make_shared<QList<T>>();
    auto chosen = std::make_shared<std::optional<T>>();
    // The row pressed is read here, before the sheet closes: the list may be reloaded before the caller resumes.
    QObject::connect(sheet, &PickerSheet::rowChosen, sheet, [items, chosen](int row) {
        if (row >= 0 && row < items->size())
            *chosen = items->at(row);
    });
    state::watchNow(holder, sheet, [sheet, items, watchItems, options](const typename Holder::State &holderState) {
        const state::AsyncValue<QList<T>> value = watchItems(holderState);
        if (value.isLoading()) {
            items->clear();
            sheet->showLoading();
        } else if (value.hasError()) {
            items->clear();
            sheet->showError(value.errorText());
        } else {
            *items = value.value();
            QList<PickerRow> rows;
            rows.reserve(items->size());
            for (const T &item : std::as_const(*items))
                rows.append({options.labelOf ? options.labelOf(item) : QString(),
                    options.subtitleOf ? options.subtitleOf(item) : std::nullopt,
                    options.isSelected && options.isSelected(item)});
            sheet->showRows(rows);
        }
    });
    const ui::Outcome<QVariant> outcome
        = ui::BottomSheet::open(context, sheet, ui::SheetOptions::draggable(0.5, 0.3, 0.9))->outcome();
    co_await outcome;
    co_return *chosen;
}
