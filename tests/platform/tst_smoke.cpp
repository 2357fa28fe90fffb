/*
 * Passes whenever the test program builds, starts and runs its slot.
 */
#include <QTest>
class Smoke : public QObject { Q_OBJECT private Q_SLOTS: void runs() { QVERIFY(true); } };
QTEST_MAIN(Smoke)
#include "tst_smoke.moc"
