// Screenshots of the UI layer for a person to look at: a sheet over a page with its scrim, a message bar, a
// confirmation and the date picker, in the application's light theme. Written under <build>/screenshots/.

#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/dialog.h"
#include "platform/ui/kit.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "support/ui_testing.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace std::chrono_literals;
using namespace uitesting;

namespace {

// Paints one contact row by hand from a single string, the index's display text: its first letter
// goes into the round avatar and the whole string beside it. The second line isn't model data, so
// a model holding only names is enough.
class RowDelegate : public ui::ItemDelegate
{
public:
    explicit RowDelegate(QObject *parent) : ItemDelegate(parent)
    {
        // The height fits the fixed offsets in paintItem: the name takes 12 to 34 and the number
        // 34 to 52, which leaves 12 below. Changing one means changing the others.
        setRowHeight(64);
        setDivider(QColor(0xEE, 0xEE, 0xEE), 72, 16);
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect;
        // Spans 16 to 56 across, so 16 pixels remain before the text at 72. In a row 64 high
        // starting at 0, center().y() is 31 and the circle runs from 11 to 51.
        const QRectF avatar(row.left() + 16, row.center().y() - 20, 40, 40);
        // Without a pen the disc gets no outline. The pen must be set again before the letter,
        // since text drawn with NoPen doesn't show.
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::withAlpha(ui::color::brandGreen, 0.12));
        painter->drawEllipse(avatar);
        painter->setPen(ui::color::brandGreen);
        painter->setFont(ui::font(15, QFont::DemiBold));
        const QString name = index.data().toString();
        painter->drawText(avatar, Qt::AlignCenter, name.left(1));
        painter->setPen(ui::color::ink);
        painter->setFont(ui::font(15, QFont::Medium));
        // The width gives up 88 pixels, the 72 on the left plus 16 on the right, the same two
        // numbers the divider is given.
        painter->drawText(
            QRect(row.left() + 72, row.top() + 12, row.width() - 88, 22), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->setPen(ui::color::grey);
        painter->setFont(ui::font(13));
        // The number is made from the row, so each run draws the same picture: row 0 gives "10 40"
        // at the end and row 9 gives "19 67". The last pair stays at two digits up to row 19.
        painter->drawText(QRect(row.left() + 72, row.top() + 34, row.width() - 88, 18),
            Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("+229 97 00 %1 %2").arg(10 + index.row()).arg(40 + 3 * index.row()));
    }
};

// The label has no parent yet; the layout it is added to hands it to that layout's widget. The
// style sheet sets only the colour, so the font set before it stays. QColor::name() writes
// #rrggbb, so any alpha in the colour is dropped.
QLabel *text(const QString &content, int size, QFont::Weight weight, QColor color)
{
    auto *label = new QLabel(content);
    label->setFont(ui::font(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

/** A list page: a title, the search field and the rows. */
QWidget *listPage(QStringListModel *model)
{
    auto *page = new QWidget;
    // A plain child widget doesn't paint its palette's window colour by itself; without this the
    // white set below would not be filled in.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, ui::color::white);
    page->setPalette(palette);
    auto *column = new QVBoxLayout(page);
    // No side margins here, so the rows and their dividers run the full width. The title and the
    // search field each bring their own 16 pixels instead.
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(12);
    auto *title = text(QStringLiteral("Contacts"), 22, QFont::Bold, ui::color::ink);
    title->setContentsMargins(16, 0, 16, 0);
    column->addWidget(title);
    auto *search = new ui::SearchField(QStringLiteral("Rechercher par nom ou téléphone..."));
    auto *searchBox = new QVBoxLayout;
    searchBox->setContentsMargins(16, 0, 16, 0);
    searchBox->addWidget(search);
    column->addLayout(searchBox);
    auto *list = new ui::ListView;
    // The delegate is a child of the list and goes with it, because an item view doesn't take
    // ownership of its delegate. The same holds for the model, which stays the caller's.
    list->setItemDelegate(new RowDelegate(list));
    list->setModel(model);
    // The stretch gives the list all the height that the title and the search field leave.
    column->addWidget(list, 1);
    return page;
}

// The placeholder shows only while the value is empty, so the quick form pictures both cases: a
// filled name and a phone field with just its hint.
QLineEdit *field(const QString &placeholder, const QString &value = {})
{
    auto *edit = new QLineEdit(value);
    edit->setPlaceholderText(placeholder);
    edit->setFont(ui::font(15));
    edit->setMinimumHeight(48);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 10px; padding: 0 14px;"
                                       " color: %2; }")
                            .arg(ui::color::background.name(), ui::color::ink.name()));
    return edit;
}

/** A quick form as the screens write them. */
QWidget *quickForm()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(20, 4, 20, 24);
    // Automatic spacing is off, so the gaps are exactly the 20, 14 and 20 added between the
    // widgets.
    column->setSpacing(0);
    column->addWidget(text(QStringLiteral("Nouveau contact"), 18, QFont::Bold, ui::color::ink));
    column->addSpacing(20);
    column->addWidget(field(QStringLiteral("Nom complet"), QStringLiteral("Awa Hounkpatin")));
    column->addSpacing(14);
    column->addWidget(field(QStringLiteral("Téléphone")));
    column->addSpacing(20);
    // The only ui::Button in the form: layerOverAPage looks it up by type, not by name, to make it
    // busy. A second button would make that lookup ambiguous.
    auto *save = new ui::Button(QStringLiteral("Enregistrer"));
    save->setIconName(QStringLiteral("check"));
    column->addWidget(save);
    return form;
}

ui::MessageBar successBar()
{
    ui::MessageBar bar;
    bar.text = QStringLiteral("Contact ajouté avec succès");
    bar.textColor = ui::color::green.lighter(190);
    bar.background = ui::color::black;
    bar.floating = true;
    bar.margins = {20, 5, 20, 10};
    bar.cornerRadius = 10;
    // Long enough that the bar can't time out before the picture is taken; the test removes it
    // with clear().
    bar.duration = 1h;
    return bar;
}

} // namespace

// Each test builds its own window, lets it settle, and checks that saving the picture gave a
// non-empty result. No picture is compared with a reference, so a changed look doesn't fail here;
// someone has to look at the files.
class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the theme is in place before any window is built.
    void initTestCase() { ui::applyTheme(*qApp); }
    // Runs after each test function has returned, when its local window is already destroyed.
    void cleanup() { QVERIFY(noWindowLeft()); }

    // One window goes through all the states in turn. Each overlay or bar is shown, pictured and
    // taken away before the next, otherwise it would still be in the following picture.
    void layerOverAPage()
    {
        auto window = shownWindow({420, 820});
        auto *stack = new ui::NavigationStack(window.get());
        auto *layout = new QVBoxLayout(window.get());
        // The stack fills the window to its edges, with no frame of the layout's default margins
        // around the page.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        QStringListModel model({QStringLiteral("Abdou Salami"), QStringLiteral("Awa Hounkpatin"),
            QStringLiteral("Bernadette Agossou"), QStringLiteral("Clément Dossou"), QStringLiteral("Fatou Diallo"),
            QStringLiteral("Ibrahim Sanni"), QStringLiteral("Jean-Marc Kpadé"), QStringLiteral("Koffi Mensah"),
            QStringLiteral("Mariam Bio"), QStringLiteral("Rachidi Yessoufou")});
        stack->replaceAll(listPage(&model));
        settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("ui_page")).isEmpty());

        // The quick form in its sheet, its save running, and the bar of the previous save.
        QWidget *form = quickForm();
        // The task is kept in a local so that its end can be awaited once the sheet has been
        // closed.
        auto sheet = ui::showModalBottomSheet<bool>(stack->top(), form);
        ui::MessageBarHost::of(window.get())->show(successBar());
        settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("ui_sheet_with_message_bar")).isEmpty());
        // The bar goes first, so the next picture shows the busy form alone in its sheet.
        ui::MessageBarHost::of(window.get())->clear();
        form->findChild<ui::Button *>()->setBusy(true);
        settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("ui_sheet_saving")).isEmpty());
        ui::closeSheet(form);
        // waitFor runs the event loop until the task ends, so the close has to come before it;
        // with the sheet still open it would wait on. The dialogs and pickers below follow the
        // same order.
        QCoro::waitFor(sheet);

        auto question = ui::confirm(stack->top(), QStringLiteral("Supprimer le contact ?"),
            QStringLiteral("Awa Hounkpatin sera retirée de la liste. Cette action est définitive."),
            QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
        settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("ui_confirm")).isEmpty());
        ui::Overlay::closeAll(window.get());
        QCoro::waitFor(question);

        ui::DatePickerOptions options;
        // Fixed dates keep the displayed month independent of the day the test runs. The last date
        // falls in the same month as the initial one, so March has days on both sides of the
        // limit.
        options.initialDate = QDate(2024, 3, 7);
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2024, 3, 20);
        auto picked = ui::showDatePicker(stack->top(), options);
        settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("ui_date_picker")).isEmpty());
        ui::Overlay::closeAll(window.get());
        QCoro::waitFor(picked);

        ui::DateRangePickerOptions range;
        // The 4th to the 13th crosses into a second week whether weeks start on Sunday or Monday,
        // so the picture shows a range that continues on another row.
        range.initialRange = ui::DateRange {QDate(2024, 3, 4), QDate(2024, 3, 13)};
        auto pickedRange = ui::showDateRangePicker(stack->top(), range);
        settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("ui_date_range_picker")).isEmpty());
        ui::Overlay::closeAll(window.get());
        QCoro::waitFor(pickedRange);

        ui::MessageBar titled;
        titled.title = QStringLiteral("Important");
        titled.text = QStringLiteral("Le montant dépasse le reste à payer.");
        titled.textWeight = QFont::Light;
        titled.textColor = ui::color::white;
        titled.background = ui::color::black;
        titled.floating = true;
        titled.cornerRadius = 12;
        // The bottom margin follows the height it is given: 820 yields 590, which leaves 230
        // pixels above that margin. A height under 230 would make it negative.
        titled.marginsForSize = [](QSize size) {
            return QMargins(10, 0, 10, size.height() - 230);
        };
        titled.closeButtonColor = ui::color::red;
        titled.duration = 1h;
        ui::MessageBarHost::of(window.get())->show(titled);
        settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("ui_titled_message_bar")).isEmpty());
        ui::MessageBarHost::of(window.get())->clear();

        // The bars that answer a save: its refusal in red and its success in green, on black.
        struct AnswerBar
        {
            QString name;
            QString text;
            QColor tone;
        };
        // The two bars differ only in file name, text and text colour. Each is cleared at the end
        // of its turn, so the second picture doesn't hold the first bar.
        for (const AnswerBar &shown :
            {AnswerBar {QStringLiteral("ui_failure_bar"), QStringLiteral("Autorisation requière"), ui::color::red},
                AnswerBar {
                    QStringLiteral("ui_success_bar"), QStringLiteral("Chargement enregistré"), ui::color::green}}) {
            ui::MessageBar answer;
            answer.text = shown.text;
            answer.textColor = shown.tone;
            answer.background = ui::color::black;
            answer.floating = true;
            answer.margins = {20, 5, 20, 10};
            answer.cornerRadius = 10;
            answer.duration = 1h;
            ui::MessageBarHost::of(window.get())->show(answer);
            settle();
            QVERIFY(!saveScreenshot(*window, shown.name).isEmpty());
            ui::MessageBarHost::of(window.get())->clear();
        }
    }

    void asyncStates()
    {
        auto window = shownWindow({360, 240});
        auto *row = new QHBoxLayout(window.get());
        auto *error = new ui::AsyncValueView;
        error->setErrorIcon(QStringLiteral("error_outline"));
        // An empty handler is enough, as the test never triggers a retry.
        error->setOnRetry([] {});
        error->showError(QStringLiteral("Connexion impossible"));
        auto *empty = new ui::AsyncValueView;
        empty->setEmptyIcon(QStringLiteral("people"));
        empty->setEmptyText(ui::noResultsText(QStringLiteral("zo")));
        empty->showEmpty();
        row->addWidget(error);
        row->addWidget(empty);
        settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("ui_async_states")).isEmpty());
    }

    // The kit's components side by side, and a long error in a narrow area, which wraps rather than being cut.
    void kitComponents()
    {
        auto window = shownWindow({360, 640});
        auto *column = new QVBoxLayout(window.get());
        column->addWidget(ui::titledSection(QStringLiteral("Informations"),
            ui::labelValueCard(QStringLiteral("infoCard"),
                {{QStringLiteral("Nom"), QStringLiteral("Awa Diop")},
                    {QStringLiteral("Téléphone"), QStringLiteral("+221 77 200 00 01")}})));
        auto *pills = new QHBoxLayout;
        pills->addWidget(ui::pill(QStringLiteral("Payé"), ui::Tone::Green));
        pills->addWidget(ui::pill(QStringLiteral("Non payé"), ui::Tone::Red));
        pills->addWidget(ui::pill(QStringLiteral("En attente"), ui::Tone::Amber));
        pills->addWidget(ui::iconTile(QStringLiteral("person")));
        pills->addWidget(new ui::IconDisc(QStringLiteral("arrow_downward"), ui::color::green, 36));
        // Takes the width left over, so the pills and icons keep together on the left instead of
        // spreading out.
        pills->addStretch(1);
        column->addLayout(pills);
        auto *error = new ui::AsyncValueView;
        error->setErrorIcon(QStringLiteral("error_outline"));
        error->setOnRetry([] {});
        error->showError(QStringLiteral("Impossible de joindre le serveur. Vérifiez votre connexion à internet puis "
                                        "réessayez dans un instant."));
        column->addWidget(error);
        // Takes the height left over, which keeps the components at the top of the window.
        column->addStretch(1);
        settle();
        QVERIFY(!saveScreenshot(*window, QStringLiteral("ui_kit")).isEmpty());
    }
};

// Creates the QApplication before the slots run, which initTestCase relies on through qApp. The
// moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
