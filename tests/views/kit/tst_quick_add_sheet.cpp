// The quick-add sheet that every directory and picker opens: each field checked when the button is pressed, the
// trimmed texts handed to the save in the fields' order, one save at a time, a refusal kept open with what was
// typed, a success reported with the server's message, and a save that never answers that the user can still leave
// (Escape, the scrim, the handle) while the write goes on, and the texts a page keeps for its sheet emptied only by a
// success, even once the sheet is closed. Guards against a user locked in a sheet, a failure shown as a success or
// not shown at all, and two records made by one press.

#include "app/views/kit/quick_sheet.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/theme.h"
#include "views/screen_testing.h"

#include <QCoroSignal>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace screentesting;
using namespace uitesting;

namespace {

/** Holds a save back until it is opened, as a request that has not answered yet. */
class Gate : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void opened();
};

/** What the saves of one test were asked and answer. */
struct Saves
{
    int calls = 0;
    QList<QStringList> texts;
    bool finished = false;
    bool gated = false;
    Gate gate;
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;
};

Saves *current = nullptr;

QCoro::Task<ApiResponse<>> recordedSave(QStringList texts)
{
    Saves *saves = current;
    ++saves->calls;
    saves->texts << texts;
    if (saves->gated)
        co_await qCoro(&saves->gate, &Gate::opened);
    saves->finished = true;
    ApiResponse<> response;
    response.errorMessage = saves->errorMessage;
    response.successMessage = saves->successMessage;
    co_return response;
}

/** A window with a page, and the sheet of three fields over it: a name and a city required, a phone optional. */
struct Fixture
{
    explicit Fixture(QuickAddSheet::AfterSave afterSave = QuickAddSheet::AfterSave::Close)
    {
        current = &saves;
        page = new QWidget;
        window.stack->replaceAll(page);
        sheet = new QuickAddSheet(QStringLiteral("addThingSheet"), QStringLiteral("Nouveau client"),
            {QuickField(
                 QStringLiteral("nameField"), QStringLiteral("Nom"), required(QStringLiteral("Le nom est requis"))),
                QuickField(QStringLiteral("phoneField"), QStringLiteral("Téléphone"), {}, QuickField::Keyboard::Phone),
                QuickField(QStringLiteral("cityField"), QStringLiteral("Ville"),
                    required(QStringLiteral("La ville est requise")))},
            QuickAddSheet::saving<std::monostate>(recordedSave), afterSave, QStringLiteral("Client enregistré"));
        shown = showQuickAddSheet(page, sheet);
        settle();
    }
    ~Fixture()
    {
        if (saves.gated && !saves.finished)
            Q_EMIT saves.gate.opened();
        ui::Overlay::closeAll(window.window.get());
        settle();
        current = nullptr;
    }

    QLineEdit *field(const char *name) const { return window.find<QLineEdit>(QLatin1String(name)); }
    void type(const char *name, const QString &text) const
    {
        field(name)->setFocus();
        QTest::keyClicks(field(name), text);
    }
    void pressSave() const
    {
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        settle();
    }
    bool sheetOpen() const { return !sheetGone(); }
    bool sheetGone() const { return !window.find<QuickAddSheet>(QStringLiteral("addThingSheet")); }

    Saves saves;
    Window window;
    QWidget *page;
    QuickAddSheet *sheet;
    QCoro::Task<bool> shown;
};

} // namespace

class TestQuickAddSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(noWindowLeft()); }

    void everyFieldIsCheckedThenTheTrimmedTextsGoInOrder()
    {
        Fixture f;
        f.type("phoneField", QStringLiteral("77 200"));
        f.pressSave();
        const QList<TextFormField *> fields = f.sheet->fields();
        QCOMPARE(fields.at(0)->errorText(), QStringLiteral("Le nom est requis"));
        QCOMPARE(fields.at(1)->errorText(), QString());
        QCOMPARE(fields.at(2)->errorText(), QStringLiteral("La ville est requise"));
        QCOMPARE(f.saves.calls, 0);
        QCOMPARE(f.field("phoneField")->inputMethodHints(), Qt::ImhDialableCharactersOnly);

        f.type("nameField", QStringLiteral("  Awa Diop "));
        f.type("cityField", QStringLiteral(" Thies"));
        f.pressSave();
        QTRY_VERIFY(f.saves.finished);
        QCOMPARE(f.saves.texts,
            (QList<QStringList> {{QStringLiteral("Awa Diop"), QStringLiteral("77 200"), QStringLiteral("Thies")}}));
    }

    void successReportsTheServersMessage_data()
    {
        QTest::addColumn<QuickAddSheet::AfterSave>("afterSave");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("closes, with the server's text")
            << QuickAddSheet::AfterSave::Close << std::optional<QString>(QStringLiteral("Client ajouté."))
            << QStringLiteral("Client ajouté.");
        QTest::newRow("stays open, without a text")
            << QuickAddSheet::AfterSave::StayOpen << std::optional<QString>() << QStringLiteral("Client enregistré");
    }
    void successReportsTheServersMessage()
    {
        QFETCH(QuickAddSheet::AfterSave, afterSave);
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, shown);
        Fixture f(afterSave);
        f.saves.successMessage = message;
        f.type("nameField", QStringLiteral("Awa"));
        f.type("cityField", QStringLiteral("Dakar"));
        f.pressSave();
        QTRY_COMPARE_BAR(f.window.bar(), screentesting::successBar(shown));
        if (afterSave == QuickAddSheet::AfterSave::Close) {
            QCOMPARE(QCoro::waitFor(f.shown), true);
            QTRY_VERIFY(f.sheetGone());
        } else {
            QVERIFY(f.sheetOpen());
            QVERIFY(!f.sheet->isSaving());
            QCOMPARE(f.field("nameField")->text(), QString());
            QCOMPARE(f.field("cityField")->text(), QString());
        }
        QCOMPARE(f.saves.calls, 1);
    }

    void refusalKeepsTheSheetOpenWithWhatWasTyped()
    {
        Fixture f;
        f.saves.errorMessage = QStringLiteral("Ce client existe déjà.");
        f.type("nameField", QStringLiteral("Awa"));
        f.type("cityField", QStringLiteral("Dakar"));
        f.pressSave();
        QTRY_COMPARE_BAR(f.window.bar(), screentesting::failureBar(QStringLiteral("Ce client existe déjà.")));
        QVERIFY(f.sheetOpen());
        QVERIFY(!f.shown.isReady());
        QVERIFY(!f.sheet->isSaving());
        QVERIFY(!f.sheet->saveButton()->isBusy());
        QCOMPARE(f.field("nameField")->text(), QStringLiteral("Awa"));
        QCOMPARE(f.field("cityField")->text(), QStringLiteral("Dakar"));

        // The user tries again from the same sheet.
        f.saves.errorMessage.reset();
        f.pressSave();
        QCOMPARE(QCoro::waitFor(f.shown), true);
        QCOMPARE(f.saves.calls, 2);
    }

    // A request that never answers: further presses and Enter send nothing more, and every way out still works;
    // the write goes on and, once it ends, the gone sheet shows nothing of it.
    void aSaveThatNeverAnswersNeverTrapsTheUser_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("the scrim") << QStringLiteral("scrim");
        QTest::newRow("the handle") << QStringLiteral("handle");
    }
    void aSaveThatNeverAnswersNeverTrapsTheUser()
    {
        QFETCH(QString, gesture);
        Fixture f;
        f.saves.gated = true;
        f.saves.successMessage = QStringLiteral("Client ajouté.");
        f.type("nameField", QStringLiteral("Awa"));
        f.type("cityField", QStringLiteral("Dakar"));
        f.pressSave();
        QVERIFY(f.sheet->isSaving());
        QVERIFY(f.sheet->saveButton()->isBusy());
        f.pressSave();
        QTest::keyClick(f.field("cityField"), Qt::Key_Return);
        settle();
        QCOMPARE(f.saves.calls, 1);

        ui::Overlay *overlay = ui::Overlay::of(f.sheet);
        if (gesture == u"escape") {
            QTest::keyClick(f.field("cityField"), Qt::Key_Escape);
        } else if (gesture == u"scrim") {
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(overlay->width() / 2, 10));
        } else {
            QWidget *handle = qobject_cast<ui::BottomSheet *>(overlay)->handle();
            drag(handle, handle->rect().center(), handle->rect().center() + QPoint(0, 300));
        }
        QTRY_VERIFY(f.sheetGone());
        QVERIFY(f.shown.isReady());
        QCOMPARE(QCoro::waitFor(f.shown), false);
        QVERIFY(!f.saves.finished);

        Q_EMIT f.saves.gate.opened();
        QTRY_VERIFY(f.saves.finished);
        settle();
        QCOMPARE(f.window.shownBar(), QString());
        QCOMPARE(f.saves.calls, 1);
    }

    // The page's kept texts: a sheet closed while its save runs empties them once the save succeeds, so that
    // reopening offers no record saved already (one press would make it twice); a refusal keeps them for the
    // next try, and texts typed again in a reopened sheet meanwhile are not thrown away.
    void keptTextsGoOnlyAfterASuccessEvenOnceClosed_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("typedAgain");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("saved") << false << false << QStringList {QString(), QString(), QString()};
        QTest::newRow("refused") << true << false << QStringList {u"Awa"_s, QString(), u"Dakar"_s};
        QTest::newRow("saved, typed again meanwhile") << false << true << QStringList {u"Awa B"_s, QString(), u"Dakar"_s};
    }
    void keptTextsGoOnlyAfterASuccessEvenOnceClosed()
    {
        QFETCH(bool, refused);
        QFETCH(bool, typedAgain);
        QFETCH(QStringList, kept);
        const QuickDraft draft = std::make_shared<QStringList>();
        Fixture f;
        f.sheet->keepDraft(draft);
        f.saves.gated = true;
        if (refused)
            f.saves.errorMessage = u"Ce client existe déjà."_s;
        f.type("nameField", u"Awa"_s);
        f.type("cityField", u"Dakar"_s);
        QCOMPARE(*draft, (QStringList {u"Awa"_s, QString(), u"Dakar"_s}));
        f.pressSave();
        QTest::keyClick(f.field("cityField"), Qt::Key_Escape);
        QTRY_VERIFY(f.sheetGone());

        QPointer<QuickAddSheet> reopened;
        if (typedAgain) {
            reopened = new QuickAddSheet(u"addThingSheet"_s, u"Nouveau client"_s,
                {QuickField(u"nameField"_s, u"Nom"_s), QuickField(u"phoneField"_s, u"Téléphone"_s),
                    QuickField(u"cityField"_s, u"Ville"_s)},
                QuickAddSheet::saving<std::monostate>(recordedSave), QuickAddSheet::AfterSave::Close,
                u"Client enregistré"_s);
            reopened->keepDraft(draft);
            openQuickAddSheet(f.page, reopened);
            settle();
            QCOMPARE(f.field("nameField")->text(), u"Awa"_s);
            f.type("nameField", u" B"_s);
        }
        Q_EMIT f.saves.gate.opened();
        QTRY_VERIFY(f.saves.finished);
        settle();
        QCOMPARE(*draft, kept);
        QCOMPARE(f.saves.calls, 1);
        // A refusal that comes once the sheet is closed is still told, on the window; a success is not.
        if (refused)
            QTRY_COMPARE_BAR(f.window.bar(), failureBar(u"Ce client existe déjà."_s));
        else if (!typedAgain)
            QCOMPARE(f.window.shownBar(), QString());
    }
};

QTEST_MAIN(TestQuickAddSheet)
#include "tst_quick_add_sheet.moc"
