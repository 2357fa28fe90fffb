// Work put off to later turns of the event loop: one step per turn whoever asks, in the order asked, a step asked for
// by a step queued behind those already waiting, and the steps of an object gone dropped without taking a turn.
// Guards against two chains of parts that run in the same turn (the shell's screens and the dashboard's parts, whose
// steps added up to one long wait of the window).

#include "platform/ui/later_turns.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>

class TestLaterTurns : public QObject
{
    Q_OBJECT

    /** What ran in each turn until `steps` had run (or twenty turns went by). */
    static QList<QStringList> turnsUntil(const QStringList &ran, qsizetype steps)
    {
        QList<QStringList> turns;
        for (int turn = 0; turn < 20 && ran.size() < steps; ++turn) {
            const qsizetype before = ran.size();
            QCoreApplication::processEvents();
            turns << ran.mid(before);
        }
        return turns;
    }

private Q_SLOTS:
    void twoChainsTakeATurnEachInTheOrderAsked()
    {
        QObject screens;
        QObject parts;
        QStringList ran;
        // Each step asks for its chain's next, as a shell making its screens and a screen made in parts do.
        std::function<void(QObject *, QString, int)> chain = [&](QObject *owner, QString name, int left) {
            ui::onLaterTurn(owner, [&, owner, name, left] {
                ran << name + QString::number(left);
                if (left > 1)
                    chain(owner, name, left - 1);
            });
        };
        chain(&screens, QStringLiteral("screen"), 3);
        chain(&parts, QStringLiteral("part"), 2);
        QVERIFY(ran.isEmpty()); // nothing runs before the loop turns

        const QList<QStringList> turns = turnsUntil(ran, 5);
        QCOMPARE(ran, (QStringList {u"screen3"_qs, u"part2"_qs, u"screen2"_qs, u"part1"_qs, u"screen1"_qs}));
        for (const QStringList &turn : turns)
            QVERIFY2(turn.size() <= 1, qPrintable(turn.join(u", ")));
        QCoreApplication::processEvents();
        QCOMPARE(ran.size(), 5);
    }

    void aGoneObjectsStepsAreDroppedAndTakeNoTurn()
    {
        auto *gone = new QObject;
        QObject kept;
        QStringList ran;
        ui::onLaterTurn(gone, [&ran] { ran << u"gone"_qs; });
        ui::onLaterTurn(gone, [&ran] { ran << u"gone too"_qs; });
        ui::onLaterTurn(&kept, [&ran] { ran << u"kept"_qs; });
        delete gone;
        QCoreApplication::processEvents();
        QCOMPARE(ran, QStringList {u"kept"_qs});
        QCoreApplication::processEvents();
        QCOMPARE(ran, QStringList {u"kept"_qs});
    }
};

QTEST_GUILESS_MAIN(TestLaterTurns)
#include "tst_later_turns.moc"
