// The sign-in store while its writer is killed: children of this program write the store over and over
// (each write a new generation of every key, with a long text so that a write takes a while) and are killed
// at random moments, 200 times over 8 folders at once. After every kill the file holds a whole generation,
// never part of one nor a mix of two, never an older one than before, and it stays owner-only; so does the
// secrets file. The children are this program started with "--store-writer <folder>".

#include "platform/store/key_value_store.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;

namespace {

/// The long text of a generation: from 1 KB to about 400 KB, its length and its letters made from it.
std::string payload(qint64 generation)
{
    const std::size_t size = 1024 + std::size_t(generation * 7919 % 400000);
    return std::string(size, char('a' + generation % 26)) + std::to_string(generation);
}

QString secretOf(qint64 generation)
{
    return u"tok-"_s + QString::number(generation);
}

int writeForever(const QString &folder)
{
    store::KeyValueStore store(folder, store::KeyValueStore::Secrets::FileOnly);
    qint64 generation = store.integer(u"generation"_s).value_or(0);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;) {
        ++generation;
        store::Batch batch;
        batch.setInteger(u"generation"_s, generation)
            .setText(u"payload"_s, QString::fromStdString(payload(generation)))
            .setInteger(u"size"_s, qint64(payload(generation).size()))
            .setSecret(u"token"_s, secretOf(generation));
        if (!QCoro::waitFor(store.write(batch)))
            return 1;
    }
}

mode_t modeOf(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

ordered_json readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    // Throws on a torn file: the store itself would read one as empty and hide it.
    return ordered_json::parse(bytes.cbegin(), bytes.cend());
}

} // namespace

class StoreCrashesTest : public QObject
{
    Q_OBJECT

    struct Seen
    {
        qint64 generation = 0; // of the store file; 0: nothing written yet
        qint64 secret = 0; // of the secret; 0: none written yet
    };

    /// Checks one folder after a kill, against what it held after the kill before.
    static Seen check(const QString &folder, Seen before)
    {
        const QString storePath = QDir(folder).filePath(u"store.json"_s);
        const QString secretsPath = QDir(folder).filePath(u"secrets.json"_s);
        Seen seen;
        qint64 &generation = seen.generation;
        [&] {
            // A write cut short may leave its unfinished copy beside the file: owner-only like it.
            const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            for (const QString &file : files)
                QCOMPARE(modeOf(QDir(folder).filePath(file)), mode_t(0600));
            if (!QFile::exists(storePath)) {
                QCOMPARE(before.generation, 0);
                return;
            }
            QCOMPARE(modeOf(storePath), mode_t(0600));
            ordered_json document;
            try {
                document = readWhole(storePath);
            } catch (const std::exception &fault) {
                QFAIL(qPrintable(u"torn store file: "_s + QString::fromUtf8(fault.what())));
            }
            const ordered_json &values = document.at("values");
            generation = values.at("generation").get<qint64>();
            QVERIFY2(generation >= before.generation, "the store went back to an older generation");
            QCOMPARE(values.at("payload").get<std::string>(), payload(generation));
            QCOMPARE(values.at("size").get<qint64>(), qint64(payload(generation).size()));

            // What the store itself reads back.
            store::KeyValueStore reread(folder, store::KeyValueStore::Secrets::FileOnly);
            QCOMPARE(reread.integer(u"generation"_s), std::optional(generation));

            // The secret is written after the file's commit, so a kill between the two leaves it older than
            // the file (by as many generations as kills came between them); it is never torn, never newer
            // than the file, and never goes back.
            if (!QFile::exists(secretsPath)) {
                QCOMPARE(before.secret, 0);
                return;
            }
            QCOMPARE(modeOf(secretsPath), mode_t(0600));
            ordered_json secrets;
            try {
                secrets = readWhole(secretsPath);
            } catch (const std::exception &fault) {
                QFAIL(qPrintable(u"torn secrets file: "_s + QString::fromUtf8(fault.what())));
            }
            const QString secret = QString::fromStdString(secrets.at("token").get<std::string>());
            QVERIFY2(secret.startsWith(u"tok-"_s), qPrintable(secret));
            seen.secret = secret.mid(4).toLongLong();
            QCOMPARE(secret, secretOf(seen.secret));
            QVERIFY2(seen.secret <= generation && seen.secret >= before.secret,
                qPrintable(secret + u" at generation "_s + QString::number(generation)));
            const auto token = QCoro::waitFor(reread.secret(u"token"_s));
            QCOMPARE(token, std::optional(secret));
        }();
        return seen;
    }

private Q_SLOTS:
    void killedWriterLeavesOldOrNew()
    {
        constexpr int lanes = 8;
        constexpr int rounds = 25;
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QList<Seen> seen(lanes);
        int advanced = 0; // kills after which a lane had written more
        QRandomGenerator random(QRandomGenerator::global()->generate());

        for (int round = 0; round < rounds; ++round) {
            QList<std::shared_ptr<QProcess>> writers;
            QList<int> killAt;
            for (int lane = 0; lane < lanes; ++lane) {
                auto writer = std::make_shared<QProcess>();
                writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                writer->start(QCoreApplication::applicationFilePath(),
                    {u"--store-writer"_s, root.filePath(QString::number(lane))});
                QVERIFY(writer->waitForStarted());
                writers.append(writer);
                killAt.append(int(random.bounded(0, 40)));
            }
            // Every kill falls among the writes: the clock starts once each writer has its store open.
            for (const auto &writer : writers)
                QVERIFY(writer->waitForReadyRead());
            QElapsedTimer clock;
            clock.start();
            QList<int> order(lanes);
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(), [&](int a, int b) { return killAt[a] < killAt[b]; });
            for (int lane : order) {
                QTest::qSleep(std::max(0, killAt[lane] - int(clock.elapsed())));
                QVERIFY2(writers[lane]->state() == QProcess::Running, "a writer stopped by itself");
                writers[lane]->kill();
            }
            for (int lane = 0; lane < lanes; ++lane) {
                QVERIFY(writers[lane]->waitForFinished());
                QCOMPARE(writers[lane]->exitStatus(), QProcess::CrashExit);
                const Seen now = check(root.filePath(QString::number(lane)), seen[lane]);
                if (QTest::currentTestFailed())
                    return;
                advanced += now.generation > seen[lane].generation ? 1 : 0;
                seen[lane] = now;
            }
        }
        // Clearing leaves nothing behind, the copies of cut writes (which may hold the secret) included.
        for (int lane = 0; lane < lanes; ++lane) {
            const QString folder = root.filePath(QString::number(lane));
            store::KeyValueStore cleared(folder, store::KeyValueStore::Secrets::FileOnly);
            QVERIFY(QCoro::waitFor(cleared.clear()));
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
        qInfo(
            "%d of %d kills came after new writes; generations reached: %s", advanced, lanes * rounds, qPrintable([&] {
                QStringList texts;
                for (const Seen &lane : seen)
                    texts.append(QString::number(lane.generation));
                return texts.join(u' ');
            }()));
        // The kills did land among writes.
        QVERIFY(advanced > lanes * rounds / 2);
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--store-writer") == 0) {
        QCoreApplication application(argc, argv);
        return writeForever(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication application(argc, argv);
    StoreCrashesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_crashes.moc"
