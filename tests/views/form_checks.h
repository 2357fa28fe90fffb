#pragma once
// Checks of a sheet or a form as a user meets it, each failing on a fault once seen: a field whose label is gone
// once it holds text, a field or the main button outside the sheet with no scrolling to reach it, a click on a
// field that focuses something else (typing then goes one field off), a product grid that shows one row, a
// message bar lying over the button the user needs next or over a field of the sheet, a field squashed lower than
// a field is, a drop-down drawn without the theme's arrow, and a message left under a field once corrected. Each
// check gives the problems it found, as texts that name the field, so that a test prints them all:
// QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n'))).

#include "app/views/kit/field_decoration.h"
#include "app/views/kit/snack_bars.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"
#include "support/ui_testing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <map>
#include <functional>
#include <set>
#include <vector>

namespace formchecks {

/** The rectangle of a widget in its window's coordinates. */
inline QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

/** How a field is named in a problem: its object name, else its class. */
inline QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

/** The fields of the form a user types in: the shown, enabled, editable line edits and text boxes, but the
    search fields (their icon names them) and those of a message bar. */
inline QList<QWidget *> entryFields(QWidget *form)
{
    QList<QWidget *> fields;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(form->window()) || !widget->isEnabled())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (edit->isReadOnly() || edit->property("kit").toString() == QStringLiteral("searchField")
                || edit->parent()->inherits("ui::SearchField"))
                continue;
            fields << edit;
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
            if (!text->isReadOnly())
                fields << text;
        }
    }
    return fields;
}

/** The button marked as the form's main action, shown, enabled or not (a save waits for a valid form). */
inline QAbstractButton *mainButtonOf(QWidget *form)
{
    for (QAbstractButton *button : form->findChildren<QAbstractButton *>())
        if (ui::isPrimary(button) && button->isVisibleTo(form->window()))
            return button;
    return nullptr;
}

/** The box a user sees of a field and aims a click at: a decorated field's whole filled box, else the field. */
inline QWidget *boxOf(QWidget *field)
{
    if (ui::isFieldBox(field->parentWidget()))
        return field->parentWidget();
    return field;
}

/** Whether the whole widget is inside the visible part of every widget that holds it, up to its window. */
inline bool fullyShown(QWidget *widget)
{
    const QRect rect = inWindow(widget);
    QRect visible = rect;
    for (QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget())
        visible &= inWindow(holder);
    return visible == rect && widget->isVisible();
}

/** Scrolls every scroll area that holds the widget so that the whole of it comes into sight, as a user would
    (QScrollArea::ensureWidgetVisible brings only a text field's cursor into sight). */
inline void scrollTo(QWidget *widget)
{
    for (QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(holder);
        if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(widget))
            continue;
        const QRect at(widget->mapTo(scroll->widget(), QPoint(0, 0)), widget->size());
        QScrollBar *bar = scroll->verticalScrollBar();
        const int height = scroll->viewport()->height();
        if (at.bottom() >= bar->value() + height)
            bar->setValue(at.bottom() - height + 1);
        if (at.top() < bar->value())
            bar->setValue(at.top());
    }
    uitesting::settle();
}

/** The text that names the field for a user once it holds text: the floating label of a decorated field, the
    header of a table's column, or a label just above the field or just before it on its row. Empty when none. */
inline QString labelOf(QWidget *field)
{
    if (QWidget *decorated = boxOf(field); decorated != field) {
        auto *label = decorated->findChild<QLabel *>(QStringLiteral("fieldLabel"));
        // Once the field holds text the label must float clear of it, not stand over the text.
        if (!label || !label->isVisible() || label->text().trimmed().isEmpty()
            || inWindow(label).intersects(inWindow(field)))
            return {};
        return label->text();
    }
    for (QWidget *holder = field->parentWidget(); holder; holder = holder->parentWidget())
        if (auto *table = qobject_cast<QTableView *>(holder)) {
            const QModelIndex index
                = table->indexAt(table->viewport()->mapFrom(field->window(), inWindow(field).center()));
            if (!index.isValid() || !table->horizontalHeader()->isVisible())
                return {};
            return table->model()->headerData(index.column(), Qt::Horizontal).toString();
        }
    // A field open in a list's row, whose caption the row paints, is named by that caption.
    for (QWidget *holder = field->parentWidget(); holder; holder = holder->parentWidget())
        if (qobject_cast<QAbstractItemView *>(holder) && !field->accessibleName().isEmpty())
            return field->accessibleName();
    const QRect box = inWindow(boxOf(field));
    for (QLabel *label : field->window()->findChildren<QLabel *>()) {
        // The labels of the page under a sheet are no label of the sheet's fields.
        if (!label->isVisible() || label->text().trimmed().isEmpty() || field->isAncestorOf(label)
            || ui::Overlay::of(label) != ui::Overlay::of(field))
            continue;
        const QRect at = inWindow(label);
        const bool above = at.bottom() <= box.top() + 2 && box.top() - at.bottom() <= 40 && at.right() >= box.left()
            && at.left() <= box.right();
        const bool before = at.right() <= box.left() + 2 && box.left() - at.right() <= 240
            && at.center().y() >= box.top() && at.center().y() <= box.bottom();
        if (above || before)
            return label->text();
    }
    return {};
}

/** Types a text in every empty field, then asks each field for its label: a label that goes with the text (a hint
    that was only a placeholder) leaves the user not knowing what a filled field holds. */
inline QStringList fieldsLabelledWhenFilled(QWidget *form)
{
    QStringList problems;
    for (QWidget *field : entryFields(form)) {
        scrollTo(field);
        field->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(field); edit && edit->text().isEmpty())
            QTest::keyClicks(edit, QStringLiteral("12"));
        else if (auto *text = qobject_cast<QPlainTextEdit *>(field); text && text->toPlainText().isEmpty())
            QTest::keyClicks(text, QStringLiteral("Note"));
        uitesting::settle();
    }
    for (QWidget *field : entryFields(form))
        if (labelOf(field).isEmpty())
            problems << nameOf(field) + QStringLiteral(": no label in sight once it holds text");
    return problems;
}

/** Every field and the main button lie inside the sheet or the page, if need be once scrolled to, and nothing
    else is drawn over their middle. */
inline QStringList everythingReachable(QWidget *form, QAbstractButton *mainButton)
{
    QStringList problems;
    QList<QWidget *> targets = entryFields(form);
    if (mainButton)
        targets << mainButton;
    for (QWidget *target : targets) {
        scrollTo(target);
        if (!fullyShown(target)) {
            problems << nameOf(target) + QStringLiteral(": out of sight, even scrolled to");
            continue;
        }
        if (!uitesting::showsAt(target->window(), target, inWindow(target).center()))
            problems << nameOf(target) + QStringLiteral(": covered by ")
                    + nameOf(target->window()->childAt(inWindow(target).center()));
    }
    return problems;
}

/** A click at the middle of each field's box focuses that field, as a user's click does. */
inline QStringList clicksFocusTheirField(QWidget *form)
{
    QStringList problems;
    QWidget *window = form->window();
    for (QWidget *field : entryFields(form)) {
        scrollTo(field);
        const QPoint middle = inWindow(boxOf(field)).center();
        QWidget *hit = window->childAt(middle);
        if (!hit) {
            problems << nameOf(field) + QStringLiteral(": a click at its middle meets nothing");
            continue;
        }
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, middle));
        uitesting::settle();
        QWidget *focused = QApplication::focusWidget();
        if (focused != field && !(focused && field->isAncestorOf(focused)))
            problems << nameOf(field) + QStringLiteral(": a click at its middle focuses ")
                    + (focused ? nameOf(focused) : QStringLiteral("nothing"));
    }
    return problems;
}

/** The bars a screen shows (the floating one and the plain strip) stand clear of the main button. */
inline QStringList barsLeaveTheButtonClear(QAbstractButton *mainButton)
{
    QStringList problems;
    if (!mainButton)
        return problems;
    scrollTo(mainButton);
    QWidget *window = mainButton->window();
    auto *host = ui::MessageBarHost::of(window);
    const QList<std::pair<QString, ui::MessageBar>> bars {
        {QStringLiteral("floating bar"),
            simpleSnackBarMethod(QStringLiteral("Enregistré avec succès"), BarKind::Success)},
        {QStringLiteral("plain bar"), plainSnackBar(QStringLiteral("Vérifiez le prix."), BarKind::Failure)},
    };
    for (const auto &[kind, bar] : bars) {
        host->clear();
        host->show(bar);
        uitesting::settle();
        if (!host->currentBar() || inWindow(host->currentBar()).intersects(inWindow(mainButton)))
            problems << kind + QStringLiteral(" over ") + nameOf(mainButton);
    }
    host->clear();
    uitesting::settle();
    return problems;
}

/** An area that scrolls up and down only is as wide as what it holds: content wider than it is cut at its right
    edge, with no way to bring it into sight (a sale line lost its total and its delete button so). */
inline QStringList nothingCutAtTheSide(QWidget *form)
{
    QStringList problems;
    for (QScrollArea *area : form->findChildren<QScrollArea *>()) {
        QWidget *content = area->widget();
        if (!content || !area->isVisible() || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            continue;
        const int over = content->width() - area->viewport()->width();
        if (over > 1)
            problems << nameOf(area) + QStringLiteral(": what it holds is %1 px wider than it, cut at its side").arg(over);
    }
    return problems;
}

/** Each shown grid of tiles with enough tiles for two rows shows two whole rows at once. */
inline QStringList gridsShowTwoRows(QWidget *window)
{
    QStringList problems;
    for (ui::GridView *grid : window->findChildren<ui::GridView *>()) {
        if (!grid->isVisible() || !grid->model() || grid->model()->rowCount() <= grid->columns())
            continue;
        std::set<int> rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QRect tile = grid->visualRect(grid->model()->index(row, 0));
            if (grid->viewport()->rect().contains(tile))
                rows.insert(tile.top());
        }
        if (rows.size() < 2)
            problems << nameOf(grid) + QStringLiteral(": %1 whole row(s) of tiles in sight").arg(rows.size());
    }
    return problems;
}

/** The drop-downs of the form a user chooses from: the shown combo boxes, and the buttons drawn as a choice
    (a parcel's owner) that open a list. */
inline QList<QWidget *> dropDowns(QWidget *form)
{
    QList<QWidget *> found;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(form->window()))
            continue;
        if (qobject_cast<QComboBox *>(widget)
            || (qobject_cast<QPushButton *>(widget) && widget->property("kit").toString() == u"choiceButton"))
            found << widget;
    }
    return found;
}

/** No field is lower than the kit's field height: a field squashed by its layout (16 to 18 pixels, its text cut)
    was seen in cards, in sheets and under tables. */
inline QStringList fieldsHaveTheirHeight(QWidget *form)
{
    QStringList problems;
    QList<QWidget *> fields = entryFields(form);
    for (QWidget *box : dropDowns(form))
        if (qobject_cast<QComboBox *>(box))
            fields << box;
    for (QWidget *field : std::as_const(fields)) {
        const int height = boxOf(field)->height();
        if (height < ui::fieldHeight)
            problems << nameOf(field)
                    + QStringLiteral(": %1 px high, lower than a field (%2)").arg(height).arg(ui::fieldHeight);
    }
    return problems;
}

/** Each drop-down shows the theme's arrow at its end: pixels of the arrow's colour in its last part, shaped as a
    chevron that narrows downwards (a grey rectangle stood there instead, and a choice button had none). */
inline QStringList dropDownsShowTheArrow(QWidget *form)
{
    QStringList problems;
    const QColor arrow = ui::dropDownArrowColor;
    for (QWidget *box : dropDowns(form)) {
        scrollTo(box);
        const QImage image = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = image.devicePixelRatio();
        const int from = std::max(0, image.width() - int((ui::dropDownArrowWidth + 8) * ratio));
        std::map<int, std::pair<int, int>> spans; // row: first and last column of the arrow's colour
        for (int y = 0; y < image.height(); ++y)
            for (int x = from; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - arrow.red()) + std::abs(pixel.green() - arrow.green())
                        + std::abs(pixel.blue() - arrow.blue())
                    > 36)
                    continue;
                auto [at, added] = spans.try_emplace(y, x, x);
                if (!added)
                    at->second.second = x;
            }
        if (spans.size() < 3) {
            problems << nameOf(box) + QStringLiteral(": no arrow at its end");
            continue;
        }
        const auto width = [](const std::pair<int, int> &span) {
            return span.second - span.first;
        };
        if (width(spans.begin()->second) <= width(spans.rbegin()->second) + 2 * ratio)
            problems << nameOf(box)
                    + QStringLiteral(": what stands at its end is no chevron (%1 px wide at the top, "
                                     "%2 at the bottom)")
                          .arg(width(spans.begin()->second))
                          .arg(width(spans.rbegin()->second));
    }
    return problems;
}

/** The shown fields of the form that lie in sight, with the box a user sees of each, in window coordinates. */
inline QList<std::pair<QWidget *, QRect>> fieldsInSight(QWidget *form)
{
    QList<std::pair<QWidget *, QRect>> shown;
    QList<QWidget *> fields = entryFields(form);
    for (QWidget *box : dropDowns(form))
        fields << box;
    for (QWidget *field : std::as_const(fields)) {
        QWidget *box = boxOf(field);
        QRect visible = inWindow(box);
        for (QWidget *holder = box->parentWidget(); holder; holder = holder->parentWidget())
            visible &= inWindow(holder);
        if (!visible.isEmpty() && box->isVisible())
            shown << std::pair {field, visible};
    }
    return shown;
}

/** The bars a screen shows lie over no field of the sheet on top: the user goes on typing while a bar is shown
    (a price, a phone, a brand were seen hidden for seconds). Checked with the sheet scrolled to its top and to
    its main button. */
inline QStringList barsLeaveTheFieldsClear(QWidget *form, QAbstractButton *mainButton)
{
    QStringList problems;
    if (!ui::Overlay::of(form))
        return problems;
    QWidget *window = form->window();
    auto *host = ui::MessageBarHost::of(window);
    const QList<std::pair<QString, ui::MessageBar>> bars {
        {QStringLiteral("floating bar"),
            simpleSnackBarMethod(QStringLiteral("Enregistré avec succès"), BarKind::Success)},
        {QStringLiteral("plain bar"), plainSnackBar(QStringLiteral("Vérifiez le prix."), BarKind::Failure)},
    };
    QList<QWidget *> stops;
    if (const QList<QWidget *> fields = entryFields(form); !fields.isEmpty())
        stops << fields.first();
    if (mainButton)
        stops << mainButton;
    std::set<QString> seen;
    for (QWidget *stop : std::as_const(stops)) {
        scrollTo(stop);
        for (const auto &[kind, bar] : bars) {
            host->clear();
            host->show(bar);
            uitesting::settle();
            if (!host->currentBar())
                continue;
            const QRect barBox = inWindow(host->currentBar());
            for (const auto &[field, box] : fieldsInSight(form)) {
                const QString problem = kind + QStringLiteral(" over ") + nameOf(field);
                if (barBox.intersects(box) && seen.insert(problem).second)
                    problems << problem;
            }
        }
    }
    host->clear();
    uitesting::settle();
    return problems;
}

/** The red messages shown under the form's fields, each with the field it stands under. */
inline std::map<QLabel *, QWidget *> messagesUnderFields(QWidget *form)
{
    std::map<QLabel *, QWidget *> shown;
    const QList<QWidget *> fields = entryFields(form);
    for (QLabel *label : form->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty()
            || label->property("tone").toString() != ui::toneName(ui::Tone::Red))
            continue;
        const QRect at = inWindow(label);
        QWidget *under = nullptr;
        int nearest = 0;
        for (QWidget *field : fields) {
            const QRect box = inWindow(field);
            const int gap = at.top() - box.bottom();
            if (gap < -2 || gap > 32 || at.right() < box.left() || at.left() > box.right())
                continue;
            if (!under || gap < nearest)
                under = field, nearest = gap;
        }
        if (under)
            shown.emplace(label, under);
    }
    return shown;
}

/** Empties every field and presses the main button, so that the messages come under the fields that need text;
    then types in those fields: a message that stays under a field whose text passes (the next press shows it
    gone) was a message the user kept reading after correcting the field. */
inline QStringList messagesGoOnceCorrected(QWidget *form, QAbstractButton *mainButton)
{
    QStringList problems;
    if (!mainButton)
        return problems;
    QPointer<QWidget> alive(form);
    const auto press = [&alive, mainButton] {
        scrollTo(mainButton);
        if (mainButton->isEnabled() && mainButton->isVisible())
            QTest::mouseClick(mainButton, Qt::LeftButton);
        uitesting::settle();
        return bool(alive);
    };
    for (QWidget *field : entryFields(form)) {
        scrollTo(field);
        field->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(field))
            text->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    uitesting::settle();
    if (!press())
        return problems;
    struct Shown
    {
        QPointer<QLabel> message;
        QString field;
        QString text;
        bool stayed = false;
    };
    std::vector<Shown> shown;
    for (const auto &[label, field] : messagesUnderFields(form))
        shown.push_back({label, nameOf(field), label->text()});
    for (const auto &[label, field] : messagesUnderFields(form)) {
        scrollTo(field);
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(field, qobject_cast<QLineEdit *>(field) ? QStringLiteral("12") : QStringLiteral("Note"));
        uitesting::settle();
    }
    bool anyStayed = false;
    for (Shown &message : shown)
        anyStayed |= message.stayed = message.message && message.message->isVisible();
    if (!anyStayed || !alive)
        return problems;
    // The next press checks every field again: a message it takes away was under a field that passed.
    const bool stillOpen = press();
    for (const Shown &message : shown)
        if (message.stayed && (!stillOpen || !message.message || !message.message->isVisible()))
            problems << message.field + QStringLiteral(": \"") + message.text
                    + QStringLiteral("\" stays under it once it holds a text that passes");
    return problems;
}

// Keys and clicks: Tab, Enter and a press begun before the form opened, each doing only what the user aimed at.

/** The area whose content scrolls under the widget (a list, a scrolled column), or nullptr: positions inside it are
    compared in its content, which scrolling moves as a whole. */
inline QWidget *scrolledContentOf(QWidget *widget)
{
    for (QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(holder->parentWidget());
            area && area->viewport() == holder)
            return holder;
    return nullptr;
}

/** Whether b comes before a as a user reads them: on a row above, or on the same row to the left. */
inline bool readBefore(QWidget *b, QWidget *a, QWidget *content)
{
    const QRect ra(a->mapTo(content, QPoint(0, 0)), a->size());
    const QRect rb(b->mapTo(content, QPoint(0, 0)), b->size());
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top()) + 1;
    if (2 * overlap >= std::min(ra.height(), rb.height()))
        return rb.right() <= ra.left();
    return rb.top() < ra.top();
}

/** Tab, pressed from the focus the form opened with, goes round it: it reaches every field, never leaves the sheet
    or page, takes the fields of each list or scrolled column in reading order (row by row, left to right, once
    round), and Shift+Tab goes the same way back. */
inline QStringList tabReachesEveryField(QWidget *form)
{
    QStringList problems;
    const QList<QWidget *> fields = entryFields(form);
    if (fields.isEmpty())
        return problems;
    QWidget *surface = form;
    if (auto *overlay = ui::Overlay::of(form))
        surface = overlay;
    QWidget *start = QApplication::focusWidget();
    if (!start || !surface->isAncestorOf(start)) {
        fields.first()->setFocus(Qt::OtherFocusReason);
        start = fields.first();
    }
    // Tab pressed until the focus comes back to a widget it met: the round it goes, from that widget on.
    const auto walk = [&](Qt::Key key) {
        start->setFocus(Qt::OtherFocusReason);
        QList<QWidget *> visited {start};
        for (int step = 0; step < 400; ++step) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : form, key);
            uitesting::settle();
            focus = QApplication::focusWidget();
            if (!focus || !(focus == surface || surface->isAncestorOf(focus))) {
                problems << QStringLiteral("Tab left the form for ")
                        + (focus ? nameOf(focus) : QStringLiteral("nothing"));
                return QList<QWidget *>();
            }
            if (const qsizetype met = visited.indexOf(focus); met >= 0)
                return visited.mid(met);
            visited << focus;
        }
        problems << QStringLiteral("Tab never comes round");
        return QList<QWidget *>();
    };
    const QList<QWidget *> forwards = walk(Qt::Key_Tab);
    if (forwards.isEmpty())
        return problems;
    for (QWidget *field : fields)
        if (!forwards.contains(field))
            problems << nameOf(field) + QStringLiteral(": never reached by Tab");
    // Once round the fields of each area: in reading order, a single step back (from the last to the first).
    QHash<QWidget *, QList<QWidget *>> byArea;
    for (QWidget *widget : forwards)
        if (fields.contains(widget))
            byArea[scrolledContentOf(widget)] << widget;
    for (auto it = byArea.cbegin(); it != byArea.cend(); ++it) {
        const QList<QWidget *> &met = it.value();
        QWidget *content = it.key() ? it.key() : form->window();
        int backs = 0;
        for (qsizetype i = 0; i < met.size() && met.size() > 1; ++i)
            backs += readBefore(met.at((i + 1) % met.size()), met.at(i), content);
        if (met.size() > 1 && backs != 1) {
            QStringList names;
            for (QWidget *widget : met)
                names << nameOf(widget);
            problems << QStringLiteral("Tab takes the fields out of reading order: ")
                    + names.join(QStringLiteral(", "));
        }
    }
    // Shift+Tab goes the same round the other way.
    QList<QWidget *> backwards = walk(Qt::Key_Backtab);
    std::reverse(backwards.begin(), backwards.end());
    const qsizetype shift = backwards.indexOf(forwards.first());
    if (backwards.size() != forwards.size() || shift < 0 || backwards.mid(shift) + backwards.mid(0, shift) != forwards)
        problems << QStringLiteral("Shift+Tab does not go back the way Tab went");
    start->setFocus(Qt::OtherFocusReason);
    return problems;
}

/** In a form of more than two fields, each filled in, Enter in any field sends nothing: the form is not saved from
    a field, Enter goes on to the next one. `writesSent` gives the writes the server received since the form
    opened, once they have arrived. */
inline QStringList enterInAFieldSendsNothing(QWidget *form, const std::function<QStringList()> &writesSent)
{
    QStringList problems;
    QList<QPointer<QWidget>> fields;
    for (QWidget *field : entryFields(form))
        fields << field;
    if (fields.size() <= 2)
        return problems;
    for (const QPointer<QWidget> &field : std::as_const(fields)) {
        if (field)
            scrollTo(field);
        if (!field)
            continue;
        field->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(field.data()); edit && edit->text().isEmpty())
            QTest::keyClicks(edit, QStringLiteral("12"));
        else if (auto *text = qobject_cast<QPlainTextEdit *>(field.data()); text && text->toPlainText().isEmpty())
            QTest::keyClicks(text, QStringLiteral("Note"));
    }
    uitesting::settle();
    for (const QPointer<QWidget> &field : std::as_const(fields)) {
        // Scrolling lets the events run, and with them the close of a form that Enter saved.
        if (field)
            scrollTo(field);
        if (!field) {
            problems << QStringLiteral("the form went away after Enter in a field");
            break;
        }
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_Return);
        uitesting::settle();
    }
    for (const QString &write : writesSent())
        problems << QStringLiteral("Enter in a field sent ") + write;
    return problems;
}

/** The time of the press begun by beginPressBeforeOpening, in the events' milliseconds. */
constexpr quint64 strayPressAt = 1'000'000'000;

/** Begins a press of the mouse on the window before the sheet or page under test opens, as the first click of a
    double click that opens it does. The middle button: no opener uses it, so the press stays the one begun before. */
inline void beginPressBeforeOpening(QWidget *window)
{
    const QPoint at = window->rect().center();
    QMouseEvent press(
        QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    press.setTimestamp(strayPressAt);
    QApplication::sendEvent(window, &press);
}

/** The second click of that double click and its release, at each field and at the main button of the form now
    open: none of them reaches the widget. */
inline QStringList pressBegunBeforeDoesNothing(QWidget *form, QAbstractButton *mainButton)
{
    struct Seen : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            seen |= event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonRelease;
            return false;
        }
    };
    QStringList problems;
    QList<QWidget *> targets = entryFields(form);
    if (mainButton)
        targets << mainButton;
    for (QWidget *target : std::as_const(targets)) {
        Seen spy;
        target->installEventFilter(&spy);
        const QPoint at = target->rect().center();
        QMouseEvent second(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton,
            Qt::NoModifier);
        second.setTimestamp(strayPressAt + 100);
        QApplication::sendEvent(target, &second);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(strayPressAt + 150);
        QApplication::sendEvent(target, &release);
        target->removeEventFilter(&spy);
        if (spy.seen)
            problems << nameOf(target) + QStringLiteral(": a click begun before the form opened reached it");
    }
    uitesting::settle();
    return problems;
}

} // namespace formchecks
