#pragma once
// The screen kit of this application: the UI layer's kit (platform/ui/kit.h: tokens, the one style sheet, cards,
// section titles, label/value rows, dividers, pills, the empty state, section builders, AsyncValueView, sheets
// the user can always leave, the keyboard), with what knows the business: money texts (money_formatters.h), the
// round icon button of top bars, field looks, message bars by kind, the quick-add sheet and the record picker.
//
// A new screen: build the page as a few named section builders (ui::titledSection over ui::rowsCard of
// ui::labelValueRow, amountText for money), show each holder through one ui::AsyncValueView, open its small forms
// as a QuickAddSheet whose save is the notifier's write, pick records with pickRecord, and report through
// simpleSnackBarMethod with the bar's kind. No setStyleSheet and no colour literal: tones and tokens only.

#include "app/views/kit/field_decoration.h"
#include "app/views/kit/quick_sheet.h"
#include "app/views/kit/snack_bars.h"
#include "app/views/kit/value_texts.h"
#include "app/views/kit/widgets/back_button_widget.h"
#include "app/views/kit/widgets/page_title_bar.h"
#include "app/views/kit/widgets/picker_field.h"
#include "app/views/kit/widgets/round_icon_button.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/kit.h"

#include <optional>

/** A quantity as the distribution screens write it: whole without decimals ("12"), else with two ("2.50"). */
QString quantityText(double quantity);

/** A label showing moneyText of the amount, in a text style and a tone. */
QLabel *amountText(double amount, ui::TextStyle style = ui::textStyle::value, ui::Tone tone = ui::Tone::Ink,
    QWidget *parent = nullptr);

/** An amount as the user types it: a comma reads as the decimal point and grouping blanks are ignored, so
    "12,5" is 12.5 and "5 000" is 5000; none for a text that is no finite number. */
std::optional<double> readAmount(const QString &text);

/** What the record picker shows of each record, besides the holder it watches. */
template<class R> struct RecordPickerOptions
{
    QString title;
    QString emptyText;
    std::function<QString(const R &)> labelOf;
    std::function<std::optional<QString>(const R &)> subtitleOf;
    /** The record now chosen, checked in the list. */
    std::optional<qint64> selectedId;
    /** "Réessayer" after a failed load; usually the holder's reload. */
    std::function<void()> onRetry;
    /** What "Ajouter" opens over the picker (routes::pickerAddAction of the records offered, for the directories). */
    std::function<void(QWidget *)> onAdd;
};

/** Picks one record of a list holder (whose state is an AsyncValue of the records) in the picker sheet: the record
    pressed, or none when the sheet is dismissed. */
template<class R, class Holder>
QCoro::Task<std::optional<R>> pickRecord(QWidget *context, Holder &holder, RecordPickerOptions<R> options)
{
    AsyncPickerOptions<R> picker;
    picker.title = std::move(options.title);
    picker.emptyText = std::move(options.emptyText);
    picker.labelOf = std::move(options.labelOf);
    picker.subtitleOf = std::move(options.subtitleOf);
    picker.onRetry = std::move(options.onRetry);
    picker.onAdd = std::move(options.onAdd);
    if (options.selectedId)
        picker.isSelected = [id = *options.selectedId](const R &record) {
            return record.id == id;
        };
    const auto records = [](const typename Holder::State &state) {
        return state;
    };
    const std::optional<R> chosen = co_await showAsyncPicker<R>(context, holder, records, std::move(picker));
    co_return chosen;
}
