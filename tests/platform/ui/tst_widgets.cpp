// The small widgets screens are built of: the search field (lower case, blanks kept, a clear button only while
// something is typed), the button that ignores presses while it saves (two quick presses made two records), and
// the grid of tiles.

#include "platform/ui/button.h"
#include "platform/ui/list_view.h"
#include "platform/ui/search_field.h"
#include "support/ui_testing.h"

#include <QAction>
#include <QPainter>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>

using namespace uitesting;

namespace {

// Finds the button through the clear action: a QLineEdit shows such an action as a small child
// button, and the action lists the widgets it was added to. The field itself is on that list and
// has to be skipped. Returns null when there is no button, which the caller checks.
QWidget *clearButtonOf(ui::SearchField *field)
{
    for (QObject *object : field->clearAction()->associatedObjects())
        if (auto *widget = qobject_cast<QWidget *>(object); widget && widget != field)
            return widget;
    return nullptr;
}

// The least a grid needs to paint its tiles: the item's text, centred. The test reads only the
// geometry of the tiles, so the drawing does not affect its results.
class TileDelegate : public ui::ItemDelegate
{
public:
    using ItemDelegate::ItemDelegate;

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
    }
};

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeft()); }

    void searchGivesTheTextInLowerCaseUntrimmed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("query");
        QTest::newRow("capitals") << QStringLiteral("DuPont") << QStringLiteral("dupont");
        QTest::newRow("accented capitals") << QStringLiteral("ÉLODIE") << QStringLiteral("élodie");
        QTest::newRow("blanks kept") << QStringLiteral(" Awa  ") << QStringLiteral(" awa  ");
        QTest::newRow("only blanks") << QStringLiteral("  ") << QStringLiteral("  ");
        QTest::newRow("digits of a phone") << QStringLiteral("+229 97") << QStringLiteral("+229 97");
    }
    void searchGivesTheTextInLowerCaseUntrimmed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, query);
        auto window = shownWindow({320, 100});
        auto *field = new ui::SearchField(QStringLiteral("Rechercher par nom"), window.get());
        // The window is already shown, and a child added to a visible parent stays hidden until it
        // is shown itself.
        field->show();
        QSignalSpy changes(field, &ui::SearchField::queryChanged);
        QTest::keyClicks(field, typed);
        // keyClicks sends one key per character, so "DuPont" must give six signals; a search that
        // waited for a pause in typing would fail here.
        QCOMPARE(changes.size(), typed.size()); // on every change
        QCOMPARE(changes.last().first().toString(), query);
        QCOMPARE(field->query(), query);
    }

    void clearButtonOnlyWhileTyped()
    {
        auto window = shownWindow({320, 100});
        auto *field = new ui::SearchField(QString(), window.get());
        field->resize(300, 44);
        field->show();
        QWidget *clear = clearButtonOf(field);
        QVERIFY(clear);
        QVERIFY(!clear->isVisible());

        QTest::keyClicks(field, QStringLiteral("ab"));
        // Retried for a while, since the button may appear only after further events have been
        // handled.
        QTRY_VERIFY(clear->isVisible());
        // Created after the typing, so the signals it holds come from the clear click alone.
        QSignalSpy changes(field, &ui::SearchField::queryChanged);
        QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
        QCOMPARE(field->text(), QString());
        QCOMPARE(changes.last().first().toString(), QString());
        QTRY_VERIFY(!clear->isVisible());
    }

    void noResultsTextQuotesTheQuery()
    {
        // The blank at the end stays inside the quotes, in keeping with a query that is not
        // trimmed.
        QCOMPARE(ui::noResultsText(QStringLiteral("awa ")), QStringLiteral("Aucun résultat pour \"awa \""));
    }

    void busyButtonIgnoresPresses()
    {
        auto window = shownWindow({320, 100});
        auto *button = new ui::Button(QStringLiteral("Enregistrer"), ui::Button::Kind::Filled, window.get());
        button->resize(300, 48);
        button->show();
        QSignalSpy clicks(button, &QPushButton::clicked);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);

        button->setBusy(true);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        // Space presses a focused button, so the keyboard is covered as well as the mouse.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicks.size(), 1);
        QVERIFY(button->isEnabled()); // it keeps its look; only the presses are ignored

        button->setBusy(false);
        QTest::mouseClick(button, Qt::LeftButton);
        // Exactly one more: the presses made while busy were dropped, not kept for later.
        QCOMPARE(clicks.size(), 2);
    }

    void gridFillsItsColumns()
    {
        auto window = shownWindow({360, 600});
        QStringListModel model({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        auto *grid = new ui::GridView(3, window.get());
        // A view does not own its delegate; the grid as parent is what frees it.
        grid->setItemDelegate(new TileDelegate(grid));
        // The aspect is height over width, about 1.28, so tiles are taller than wide: one 112 wide
        // would be 143 high, as the fraction is cut off in the last check.
        grid->setTileAspect(1 / 0.78);
        grid->setSpacing(12, 18);
        grid->setModel(&model);
        grid->resize(360, 600);
        grid->show();
        settle();

        const QRect a = grid->visualRect(model.index(0, 0));
        const QRect c = grid->visualRect(model.index(2, 0));
        const QRect d = grid->visualRect(model.index(3, 0));
        QCOMPARE(c.top(), a.top()); // three to a row
        QCOMPARE(d.left(), a.left()); // the fourth starts the next row
        // QRect::bottom() is the last line inside the tile, so + 1 gives the first free one, and
        // 18 is the gap between rows. A tile from 0 with height 143 has its bottom at 142, and the
        // next row starts at 161.
        QCOMPARE(d.top(), a.bottom() + 1 + 18);
        // The three columns and their gaps have to fit the viewport, so that nothing is cut off at
        // the right.
        QVERIFY(c.right() <= grid->viewport()->width());
        QCOMPARE(a.height(), int(a.width() / 0.78));
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
