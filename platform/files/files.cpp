#include "platform/files/files.h"

#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace files {
namespace {

class SystemFileOpener final : public FileOpener
{
public:
    bool open(const QString &path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

SystemFileOpener systemOpener;
FileOpener *currentOpener = &systemOpener;

// Why a name from outside cannot be a file name in the temporary folder, or an empty text when it can.
QString refusal(const QString &fileName)
{
    if (fileName.isEmpty())
        return u"The file has no name."_s;
    if (fileName == u"." || fileName == u"..")
        return u"\"%1\" is not a file name."_s.arg(fileName);
    // "/" and "\" lead to other folders, ":" to a drive or an alternate stream on Windows.
    for (const QChar c : fileName) {
        if (c == u'/' || c == u'\\' || c == u':' || c == QChar(0))
            return u"The file name \"%1\" holds a character a file name cannot hold."_s.arg(fileName);
    }
    return {};
}

} // namespace

QString temporaryFolder()
{
    return QDir::tempPath();
}

SavedFile saveTemporaryFile(const QString &fileName, const QByteArray &bytes)
{
    if (const QString refused = refusal(fileName); !refused.isEmpty())
        return {{}, refused};
    const QString path = QDir(temporaryFolder()).filePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString error = u"Cannot save %1: %2"_s.arg(path, file.errorString());
        file.cancelWriting();
        return {{}, error};
    }
    return {path, {}};
}

FileOpener &fileOpener()
{
    return *currentOpener;
}

bool openFile(const QString &path)
{
    return currentOpener->open(path);
}

ScopedFileOpener::ScopedFileOpener(FileOpener &opener) : _previous(std::exchange(currentOpener, &opener)) { }

ScopedFileOpener::~ScopedFileOpener()
{
    currentOpener = _previous;
}

} // namespace files
