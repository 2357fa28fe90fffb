// The key-value store: what it keeps across processes, what it refuses to read, how it clears, and where its
// secrets go when the credential store answers, refuses, or is not there.

#include "platform/store/key_value_store.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;
using store::Batch;
using store::Keychain;
using store::KeyValueStore;

namespace {

const QString writeChildArgument = u"--write-in"_s;
const QString systemKeychainChildArgument = u"--secret-through-system-keychain-in"_s;
const QString childSecret = u"child-s3cr3t-Zq9"_s;

// An in-memory credential store shared by every store a test makes (as the system's is shared by every run
// of the program). It answers after a turn of the event loop, as the system's does.
struct Entries
{
    QHash<QString, QString> secrets;
    Keychain::Status mode = Keychain::Status::Ok; // Ok: answers; Unavailable or Failed: every call gets that
};

class FakeKeychain final : public Keychain
{
public:
    explicit FakeKeychain(std::shared_ptr<Entries> entries) : _entries(std::move(entries)) { }

    QCoro::Task<Answer> read(QString key) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        if (_entries->mode != Status::Ok)
            co_return refusal();
        if (!_entries->secrets.contains(key))
            co_return Answer {Status::NotFound, {}, {}};
        co_return Answer {Status::Ok, _entries->secrets.value(key), {}};
    }

    QCoro::Task<Answer> write(QString key, QString value) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        if (_entries->mode != Status::Ok)
            co_return refusal();
        _entries->secrets.insert(key, value);
        co_return Answer {};
    }

    QCoro::Task<Answer> remove(QString key) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        if (_entries->mode != Status::Ok)
            co_return refusal();
        co_return Answer {_entries->secrets.remove(key) ? Status::Ok : Status::NotFound, {}, {}};
    }

private:
    Answer refusal() const { return {_entries->mode, {}, u"fake credential store says no"_s}; }

    std::shared_ptr<Entries> _entries;
};

std::unique_ptr<KeyValueStore> storeWith(const QString &folder, const std::shared_ptr<Entries> &entries)
{
    return std::make_unique<KeyValueStore>(folder, std::make_unique<FakeKeychain>(entries));
}

// Everything printed through qDebug/qWarning while it lives.
class MessageCapture
{
public:
    MessageCapture()
    {
        captured = &_messages;
        _previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { captured->append(message); });
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(_previous);
        captured = nullptr;
    }
    const QStringList &messages() const { return _messages; }

private:
    static inline QStringList *captured = nullptr;
    QStringList _messages;
    QtMessageHandler _previous;
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ordered_json jsonOf(const QString &path)
{
    const QByteArray bytes = contentOf(path);
    return ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

int modeOf(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 0777);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The child processes: each makes its own store in the folder it is given and exits 0 when all went well.
int writeInChild(const QString &folder)
{
    KeyValueStore store(folder, KeyValueStore::Secrets::FileOnly);
    const bool written = QCoro::waitFor(store.write(
        Batch().setText(u"name"_s, u"Awa Ndiaye"_s).setInteger(u"count"_s, 42).setSecret(u"key"_s, childSecret)));
    return written ? 0 : 1;
}

int secretThroughSystemKeychainInChild(const QString &folder)
{
    KeyValueStore store(folder);
    if (!QCoro::waitFor(store.setSecret(u"key"_s, childSecret)))
        return 1;
    return QCoro::waitFor(store.secret(u"key"_s)) == childSecret ? 0 : 2;
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A sign-in written by one run of the program is there for the next.
    void writeSurvivesTheProcess()
    {
        QTemporaryDir folder;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {writeChildArgument, folder.path()});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        KeyValueStore store(folder.path(), KeyValueStore::Secrets::FileOnly);
        QCOMPARE(store.text(u"name"_s), u"Awa Ndiaye"_s);
        QCOMPARE(store.integer(u"count"_s), 42);
        QCOMPARE(QCoro::waitFor(store.secret(u"key"_s)), childSecret);
    }

    void keepsTextsAndIntegersApart_data()
    {
        QTest::addColumn<bool>("isText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("integer");
        QTest::newRow("digits stay a text") << true << u"42"_s << qint64(0);
        QTest::newRow("empty text") << true << QString() << qint64(0);
        QTest::newRow("accents and emoji") << true << u"Thiès – Zoé 🚚"_s << qint64(0);
        QTest::newRow("integer") << false << QString() << qint64(42);
        QTest::newRow("zero") << false << QString() << qint64(0);
        QTest::newRow("negative") << false << QString() << qint64(-7);
        QTest::newRow("largest") << false << QString() << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << false << QString() << std::numeric_limits<qint64>::min();
    }

    void keepsTextsAndIntegersApart()
    {
        QFETCH(bool, isText);
        QFETCH(QString, text);
        QFETCH(qint64, integer);
        QTemporaryDir folder;
        {
            KeyValueStore store(folder.path(), KeyValueStore::Secrets::FileOnly);
            QVERIFY(QCoro::waitFor(isText ? store.setText(u"key"_s, text) : store.setInteger(u"key"_s, integer)));
        }
        KeyValueStore store(folder.path(), KeyValueStore::Secrets::FileOnly);
        const auto onDisk = jsonOf(store.filePath()).at("values").at("key");
        if (isText) {
            QVERIFY(onDisk.is_string());
            QCOMPARE(store.text(u"key"_s), text);
            QCOMPARE(store.integer(u"key"_s), std::nullopt);
        } else {
            QVERIFY(onDisk.is_number_integer());
            QCOMPARE(store.integer(u"key"_s), integer);
            QCOMPARE(store.text(u"key"_s), std::nullopt);
        }
    }

    // A value of another type (written by hand, or by a later version) reads as nothing, never as a neighbour
    // type: no decimal truncated to an integer, no number turned into a text.
    void valuesOfOtherTypesReadAsNothing()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(u":/platform/fixtures/store/mixed-types.json"_s, folder.filePath(u"store.json"_s)));
        KeyValueStore store(folder.path(), KeyValueStore::Secrets::FileOnly);
        QCOMPARE(store.text(u"name"_s), u"Awa"_s);
        QCOMPARE(store.integer(u"count"_s), 4);
        for (const auto &key : {u"decimal"_s, u"flag"_s, u"none"_s, u"list"_s, u"beyond"_s}) {
            QCOMPARE(store.text(key), std::nullopt);
            QCOMPARE(store.integer(key), std::nullopt);
        }
        QCOMPARE(store.integer(u"numberText"_s), std::nullopt);
    }

    void unreadableFileReadsAsEmptyAndIsKept_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("missing") << QString();
        QTest::newRow("empty") << u"empty.json"_s;
        QTest::newRow("cut short") << u"truncated.json"_s;
        QTest::newRow("not an object") << u"array.json"_s;
        QTest::newRow("members of the wrong type") << u"wrong-members.json"_s;
    }

    // Guards against a store that "repairs" a file it cannot read at start, losing what a newer version or a
    // person could still recover, before anything was asked to be written.
    void unreadableFileReadsAsEmptyAndIsKept()
    {
        QFETCH(QString, fixture);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"store.json"_s);
        const QByteArray original
            = fixture.isEmpty() ? QByteArray() : contentOf(u":/platform/fixtures/store/"_s + fixture);
        if (!fixture.isEmpty())
            writeFile(path, original);

        KeyValueStore store(folder.path(), std::make_unique<FakeKeychain>(std::make_shared<Entries>()));
        QCOMPARE(store.text(u"name"_s), std::nullopt);
        QCOMPARE(store.integer(u"count"_s), std::nullopt);
        QCOMPARE(QCoro::waitFor(store.secret(u"name"_s)), std::nullopt);
        QCOMPARE(QFile::exists(path), !fixture.isEmpty());
        QCOMPARE(contentOf(path), original);

        QVERIFY(QCoro::waitFor(store.setInteger(u"count"_s, 5)));
        QCOMPARE(jsonOf(path).at("values"), ordered_json({{"count", 5}}));
    }

    void batchLandsWholeOrNotAtAll()
    {
        QTemporaryDir folder;
        KeyValueStore store(folder.path(), KeyValueStore::Secrets::FileOnly);
        QVERIFY(QCoro::waitFor(store.write(Batch().setText(u"name"_s, u"Awa"_s).setInteger(u"count"_s, 1))));
        const QByteArray before = contentOf(store.filePath());

        // A file size limit lets a small write through and stops a large one: written key by key, the batch
        // below would leave "count" changed and "notes" missing.
        const QString notes(64 * 1024, u'x');
        rlimit limit = {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit saved = limit;
        limit.rlim_cur = 16 * 1024;
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        bool written = false;
        {
            MessageCapture capture; // the failed write is told on the error stream
            written = QCoro::waitFor(store.write(Batch().setInteger(u"count"_s, 2).setText(u"notes"_s, notes)));
        }
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!written);
        QCOMPARE(contentOf(store.filePath()), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"store.json"_s});
        QCOMPARE(store.integer(u"count"_s), 1);
        QCOMPARE(store.text(u"notes"_s), std::nullopt);

        QVERIFY(QCoro::waitFor(store.write(Batch().setInteger(u"count"_s, 2).setText(u"notes"_s, notes))));
        KeyValueStore reread(folder.path(), KeyValueStore::Secrets::FileOnly);
        QCOMPARE(reread.text(u"name"_s), u"Awa"_s);
        QCOMPARE(reread.integer(u"count"_s), 2);
        QCOMPARE(reread.text(u"notes"_s), notes);
    }

    void filesAreOwnerOnly_data()
    {
        QTest::addColumn<bool>("existingFiles");
        QTest::newRow("new files") << false;
        // QSaveFile keeps the permissions of the file it replaces.
        QTest::newRow("replacing readable files") << true;
    }

    void filesAreOwnerOnly()
    {
        QFETCH(bool, existingFiles);
        QTemporaryDir folder;
        KeyValueStore store(folder.path(), KeyValueStore::Secrets::FileOnly);
        if (existingFiles) {
            for (const auto &path : {store.filePath(), store.secretsFilePath()}) {
                writeFile(path, "{}");
                QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
            }
        }
        QVERIFY(QCoro::waitFor(store.write(Batch().setText(u"name"_s, u"Awa"_s).setSecret(u"key"_s, u"k3y"_s))));
        QCOMPARE(modeOf(store.filePath()), 0600);
        QCOMPARE(modeOf(store.secretsFilePath()), 0600);
    }

    void clearRemovesEverything_data()
    {
        QTest::addColumn<bool>("keychainAnswers");
        QTest::newRow("secrets in the file") << false;
        QTest::newRow("secrets in the credential store") << true;
    }

    // The clear is done by a later run of the program, which knows the secrets only from the store file.
    void clearRemovesEverything()
    {
        QFETCH(bool, keychainAnswers);
        QTemporaryDir folder;
        auto entries = std::make_shared<Entries>();
        entries->mode = keychainAnswers ? Keychain::Status::Ok : Keychain::Status::Unavailable;
        {
            MessageCapture quiet;
            auto store = storeWith(folder.path(), entries);
            QVERIFY(QCoro::waitFor(store->write(Batch()
                                                    .setText(u"name"_s, u"Awa"_s)
                                                    .setInteger(u"count"_s, 3)
                                                    .setSecret(u"key"_s, u"k3y"_s)
                                                    .setSecret(u"other"_s, u"0ther"_s))));
        }
        QCOMPARE(entries->secrets.size(), keychainAnswers ? 2 : 0);

        entries->mode = Keychain::Status::Ok;
        auto store = storeWith(folder.path(), entries);
        QVERIFY(QCoro::waitFor(store->clear()));
        QCOMPARE(store->text(u"name"_s), std::nullopt);
        QCOMPARE(store->integer(u"count"_s), std::nullopt);
        QCOMPARE(QCoro::waitFor(store->secret(u"key"_s)), std::nullopt);
        QVERIFY(entries->secrets.isEmpty());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        auto reread = storeWith(folder.path(), entries);
        QCOMPARE(reread->text(u"name"_s), std::nullopt);
        QCOMPARE(QCoro::waitFor(reread->secret(u"other"_s)), std::nullopt);
    }

    // Guards against a signed-out secret coming back: cleared while the credential store was away, it must
    // not be read once the store is back, and the next clear deletes it there.
    void secretTheKeychainKeptIsNeverReadAgain()
    {
        QTemporaryDir folder;
        auto entries = std::make_shared<Entries>();
        {
            auto store = storeWith(folder.path(), entries);
            QVERIFY(QCoro::waitFor(store->write(Batch().setText(u"name"_s, u"Awa"_s).setSecret(u"key"_s, u"k3y"_s))));
            entries->mode = Keychain::Status::Unavailable;
            MessageCapture quiet;
            QVERIFY(!QCoro::waitFor(store->clear()));
            QCOMPARE(store->text(u"name"_s), std::nullopt);
        }
        QCOMPARE(entries->secrets.keys(), QStringList {u"key"_s});

        entries->mode = Keychain::Status::Ok;
        auto store = storeWith(folder.path(), entries);
        QCOMPARE(store->text(u"name"_s), std::nullopt);
        QCOMPARE(QCoro::waitFor(store->secret(u"key"_s)), std::nullopt);
        QVERIFY(QCoro::waitFor(store->clear()));
        QVERIFY(entries->secrets.isEmpty());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void secretGoesToTheKeychainWhenItAnswers()
    {
        QTemporaryDir folder;
        auto entries = std::make_shared<Entries>();
        const QString first = u"first-s3cr3t"_s;
        const QString second = u"second-s3cr3t"_s;
        {
            // An earlier run without a credential store left the secret in the file.
            entries->mode = Keychain::Status::Unavailable;
            MessageCapture quiet;
            auto store = storeWith(folder.path(), entries);
            QVERIFY(QCoro::waitFor(store->setSecret(u"key"_s, first)));
        }
        entries->mode = Keychain::Status::Ok;
        auto store = storeWith(folder.path(), entries);
        QCOMPARE(QCoro::waitFor(store->secret(u"key"_s)), first);
        QVERIFY(QCoro::waitFor(store->setSecret(u"key"_s, second)));

        QCOMPARE(entries->secrets.value(u"key"_s), second);
        QVERIFY(!QFile::exists(store->secretsFilePath())); // the older copy is gone from the disk
        QVERIFY(!contentOf(store->filePath()).contains(second.toUtf8()));
        auto reread = storeWith(folder.path(), entries);
        QCOMPARE(QCoro::waitFor(reread->secret(u"key"_s)), second);
    }

    void secretFallsBackToTheFileWhenNoKeychainAnswers()
    {
        QTemporaryDir folder;
        auto entries = std::make_shared<Entries>();
        entries->mode = Keychain::Status::Unavailable;
        const QString secret = u"hunter2-Xq7"_s;
        MessageCapture capture;
        auto store = storeWith(folder.path(), entries);
        QVERIFY(QCoro::waitFor(store->setSecret(u"key"_s, secret)));
        QVERIFY(QCoro::waitFor(store->setSecret(u"other"_s, secret + u"-other"_s)));
        QCOMPARE(QCoro::waitFor(store->secret(u"key"_s)), secret);

        QVERIFY(entries->secrets.isEmpty());
        QCOMPARE(modeOf(store->secretsFilePath()), 0600);
        QCOMPARE(capture.messages().size(), 1); // told once, not on every secret
        QVERIFY(capture.messages().constFirst().contains(u"no credential store answers"_s));
        QVERIFY(capture.messages().constFirst().contains(u"fake credential store says no"_s));
        for (const auto &message : capture.messages())
            QVERIFY2(!message.contains(secret), qPrintable(message));
    }

    // A credential store that answers "no" (the user denied access) is not bypassed by a plain file.
    void refusedSecretIsNotWrittenElsewhere()
    {
        QTemporaryDir folder;
        auto entries = std::make_shared<Entries>();
        entries->mode = Keychain::Status::Failed;
        MessageCapture capture;
        auto store = storeWith(folder.path(), entries);
        QVERIFY(!QCoro::waitFor(store->setSecret(u"key"_s, u"k3y"_s)));
        QVERIFY(!QFile::exists(store->secretsFilePath()));
        for (const auto &message : capture.messages())
            QVERIFY2(!message.contains(u"k3y"_s), qPrintable(message));
    }

    // Without a session bus, QtKeychain fails at once; the store carries on with its file. Run in a child
    // whose session bus address leads nowhere, so a credential store on the machine changes nothing.
    void systemKeychainWithoutSessionBusFallsBack()
    {
        QTemporaryDir folder;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + folder.filePath(u"no-bus"_s));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {systemKeychainChildArgument, folder.path()});
        QVERIFY(child.waitForFinished(60000));
        const QString errors = QString::fromUtf8(child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(errors));

        QCOMPARE(errors.count(u"no credential store answers"_s), 1);
        QVERIFY2(!errors.contains(childSecret), qPrintable(errors));
        QVERIFY(!QString::fromUtf8(child.readAllStandardOutput()).contains(childSecret));
        KeyValueStore store(folder.path(), KeyValueStore::Secrets::FileOnly);
        QCOMPARE(modeOf(store.secretsFilePath()), 0600);
        QCOMPARE(QCoro::waitFor(store.secret(u"key"_s)), childSecret);
    }

    // Guards against a clear() that, waiting on the credential store, wipes a write started after it, or lets
    // an earlier secret land after it.
    void operationsRunInTheOrderStarted()
    {
        QTemporaryDir folder;
        auto entries = std::make_shared<Entries>();
        auto store = storeWith(folder.path(), entries);
        auto secretWritten = store->setSecret(u"key"_s, u"k3y"_s);
        auto cleared = store->clear();
        auto textWritten = store->setText(u"name"_s, u"Awa"_s);
        QVERIFY(QCoro::waitFor(textWritten));
        QVERIFY(QCoro::waitFor(cleared));
        QVERIFY(QCoro::waitFor(secretWritten));

        QCOMPARE(store->text(u"name"_s), u"Awa"_s);
        QVERIFY(entries->secrets.isEmpty());
        QCOMPARE(QCoro::waitFor(store->secret(u"key"_s)), std::nullopt);
        QCOMPARE(storeWith(folder.path(), entries)->text(u"name"_s), u"Awa"_s);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == writeChildArgument)
        return writeInChild(arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == systemKeychainChildArgument)
        return secretThroughSystemKeychainInChild(arguments.at(2));
    TestStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store.moc"
