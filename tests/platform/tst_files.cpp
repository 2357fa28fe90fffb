// Saving a download in the temporary folder under a name that comes from outside, and opening it.

#include "platform/files/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Opens nothing: it notes each path in order and reports success, so a test can see what would
// have been opened.
class RecordingFileOpener final : public files::FileOpener
{
public:
    bool open(const QString &path) override
    {
        opened.append(path);
        return true;
    }
    QStringList opened;
};

// A file that can't be opened reads as empty, just like an empty file, so the "nothing" row relies
// on the folder listing to prove that its file exists.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The temporary folder is a fresh folder inside a fresh parent, so a name that escapes it shows up.
    void initTestCase()
    {
        QVERIFY(_parent.isValid());
        QVERIFY(QDir(_parent.path()).mkdir(u"tmp"_s));
        _temporary = _parent.filePath(u"tmp"_s);
        // Qt reads TMPDIR on Unix, so this has to come before any save; the check below stops the
        // run if the folder in use is not the fresh one.
        qputenv("TMPDIR", QFile::encodeName(_temporary));
        QCOMPARE(files::temporaryFolder(), _temporary);
    }

    void refusesNamesThatAreNotPlainFileNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("empty") << QString();
        QTest::newRow("this folder") << u"."_s;
        QTest::newRow("parent folder") << u".."_s;
        QTest::newRow("up and out") << u"../escaped.xlsx"_s;
        QTest::newRow("into a folder") << u"sub/escaped.xlsx"_s;
        QTest::newRow("absolute") << u"/escaped.xlsx"_s;
        QTest::newRow("backslash") << u"..\\escaped.xlsx"_s;
        QTest::newRow("drive") << u"C:escaped.xlsx"_s;
        QTest::newRow("NUL") << u"escaped.xlsx"_s + QChar(0) + u".txt"_s;
    }

    void refusesNamesThatAreNotPlainFileNames()
    {
        QFETCH(QString, fileName);
        const auto saved = files::saveTemporaryFile(fileName, "PK\x03\x04");
        QVERIFY(!saved.ok());
        QVERIFY(!saved.error.isEmpty());
        QVERIFY(saved.path.isEmpty());
        // A save that followed "../escaped.xlsx" would land here, beside tmp; hidden entries are
        // listed too, so a dot file can't slip by.
        QCOMPARE(QDir(_parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {u"tmp"_s});
        QCOMPARE(QDir(_temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void savesTheBytesExactly_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray everyByte;
        // Takes in NUL, CR and LF, which a text-mode write or a C string would alter or cut short.
        for (int i = 0; i < 256; ++i)
            everyByte.append(char(i));
        QTest::newRow("every byte") << u"export.xlsx"_s << everyByte;
        QTest::newRow("nothing") << u"empty.csv"_s << QByteArray();
        QTest::newRow("spaces and accents") << u"Relevé février (2).pdf"_s << QByteArray("%PDF-1.4\r\n");
        // Two dots are refused as a whole name, not as part of one.
        QTest::newRow("dots inside the name") << u"rapport..final.xlsx"_s << QByteArray("x");
    }

    // Saved twice, the second (shorter) content replaces the first whole.
    void savesTheBytesExactly()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        // Always 4096 bytes longer than the second content (4352 against 256 for "every byte"), so
        // a file not truncated would keep a tail.
        const auto first = files::saveTemporaryFile(fileName, QByteArray(4096, 'a') + bytes);
        QVERIFY2(first.ok(), qPrintable(first.error));
        const auto saved = files::saveTemporaryFile(fileName, bytes);
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        QCOMPARE(saved.path, QDir(_temporary).filePath(fileName));
        QCOMPARE(contentOf(saved.path), bytes);
        // Exactly one entry: the second save left neither a numbered copy nor a partial file.
        QCOMPARE(QDir(_temporary).entryList(QDir::Files | QDir::Hidden), QStringList {fileName});
        // The next row expects to find its own file alone.
        QVERIFY(QFile::remove(saved.path));
    }

    void openerStandInRecordsThePath()
    {
        files::FileOpener *system = &files::fileOpener();
        RecordingFileOpener recorder;
        {
            files::ScopedFileOpener standIn(recorder);
            QVERIFY(files::openFile(u"/tmp/export.xlsx"_s));
        }
        QCOMPARE(recorder.opened, QStringList {u"/tmp/export.xlsx"_s});
        QCOMPARE(&files::fileOpener(), system);
    }

private:
    // Deletes the folder and all it holds when the test object goes.
    QTemporaryDir _parent;
    QString _temporary;
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
