// The async-value view shows what the value is: the spinner while loading, "Erreur : " and the text on a failure,
// the empty text when there is no data, the screen's widget otherwise; "Réessayer" only where the screen retries.

#include "platform/state/async_value.h"
#include "platform/ui/async_value_view.h"
#include "support/ui_testing.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>

using namespace uitesting;
using Value = state::AsyncValue<QStringList>;

// Cases run against an AsyncValueView in a shown window: they drive it with showValue(),
// showError() or showData(), then read its state and look up its parts by object name. Value is
// declared as a metatype so that the table case can carry it in a QTest column. The Fixture, and
// the window it owns, must be gone when a case ends, as cleanup() then checks that no window is
// left.
Q_DECLARE_METATYPE(Value)

namespace {

// The members are initialised in the order written: window comes first because the view takes it
// as its parent. The data label starts without a parent and is handed to the view by the
// constructor.
struct Fixture
{
    std::unique_ptr<QWidget> window = shownWindow({320, 400});
    ui::AsyncValueView *view = new ui::AsyncValueView(window.get());
    QLabel *data = new QLabel(QStringLiteral("la liste"));

    Fixture()
    {
        view->resize(window->size());
        view->setDataWidget(data);
        view->setEmptyText(QStringLiteral("Aucun article enregistré"));
        view->show();
    }

    QString visibleText(const char *name) const
    {
        // A missing label, a hidden one and one without text all give an empty string, so
        // comparing with an empty string means "no words shown".
        auto *label = view->findChild<QLabel *>(QLatin1String(name));
        return label && label->isVisible() ? label->text() : QString();
    }
};

} // namespace

class TestAsyncValueView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeft()); }

    void showsWhatTheValueIs_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<ui::AsyncValueView::State>("expected");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("loading") << Value::loading() << ui::AsyncValueView::State::Loading << QString();
        QTest::newRow("error") << Value::error(QStringLiteral("Connexion impossible"))
                               << ui::AsyncValueView::State::Error << QStringLiteral("Erreur : Connexion impossible");
        // The label still shows its prefix, with the space at its end, when the failure brings no
        // text.
        QTest::newRow("error without a text")
            << Value::error(QString()) << ui::AsyncValueView::State::Error << QStringLiteral("Erreur : ");
        QTest::newRow("empty list") << Value::data({}) << ui::AsyncValueView::State::Empty << QString();
        QTest::newRow("data") << Value::data({QStringLiteral("a")}) << ui::AsyncValueView::State::Data << QString();
    }
    void showsWhatTheValueIs()
    {
        QFETCH(Value, value);
        QFETCH(ui::AsyncValueView::State, expected);
        QFETCH(QString, errorText);
        Fixture f;
        // From another state first, so that a view stuck in its first state does not pass.
        f.view->showData();
        f.view->showValue(value);
        QCOMPARE(f.view->state(), expected);
        QCOMPARE(f.view->findChild<QWidget *>(QStringLiteral("loadingSpinner"))->isVisible(),
            expected == ui::AsyncValueView::State::Loading);
        // The column is empty in the rows that are not errors, so there this checks that no error
        // words remain.
        QCOMPARE(f.visibleText("errorText"), errorText);
        QCOMPARE(f.visibleText("emptyText"),
            expected == ui::AsyncValueView::State::Empty ? QStringLiteral("Aucun article enregistré") : QString());
        QCOMPARE(f.data->isVisible(), expected == ui::AsyncValueView::State::Data);
    }

    void screenDecidesWhatIsEmpty()
    {
        Fixture f;
        // A filter that keeps nothing: the data is there, but the screen shows its empty text.
        f.view->showValue(Value::data({QStringLiteral("a")}), [](const QStringList &) { return true; });
        // The list holds one entry, so only the predicate's answer can lead to Empty.
        QCOMPARE(f.view->state(), ui::AsyncValueView::State::Empty);
        // The view is already in its empty state: the new widget must appear at once, without
        // another showValue().
        auto *own = new QLabel(QStringLiteral("Aucun résultat"));
        f.view->setEmptyWidget(own);
        QVERIFY(own->isVisible());
    }

    void retryOnlyWhereTheScreenRetries()
    {
        Fixture f;
        f.view->showError(QStringLiteral("x"));
        auto *retry = f.view->findChild<QPushButton *>(QStringLiteral("retryButton"));
        QVERIFY(!retry->isVisible());

        // The callback is set after the error is shown, so the button has to appear in an error
        // already on screen.
        int retries = 0;
        f.view->setOnRetry([&retries] { ++retries; });
        QVERIFY(retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Réessayer"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retries, 1);
    }

    void errorPrefixAsTheScreenWritesIt()
    {
        Fixture f;
        // Differs from the default prefix by the missing space before the colon.
        f.view->setErrorPrefix(QStringLiteral("Erreur: "));
        f.view->showError(QStringLiteral("x"));
        QCOMPARE(f.visibleText("errorText"), QStringLiteral("Erreur: x"));
    }
};

QTEST_MAIN(TestAsyncValueView)
#include "tst_async_value_view.moc"
