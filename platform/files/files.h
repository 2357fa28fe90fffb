// The temporary folder, saving a download there, and opening a file with the system's default program.
#pragma once

#include <QByteArray>
#include <QString>

namespace files {

/** The system's folder for temporary files. */
QString temporaryFolder();

/** Where a file was saved, or why it was not. */
struct SavedFile
{
    QString path; // the full path, when saved
    QString error; // empty when saved

    bool ok() const { return error.isEmpty(); }
};

/**
 * Saves \a bytes whole (through QSaveFile) as \a fileName in the temporary folder, replacing a file of that
 * name. The name comes from outside, so it must be a plain file name: one that is empty, ".", "..", or holds a
 * path separator, a drive colon or a NUL is refused.
 */
SavedFile saveTemporaryFile(const QString &fileName, const QByteArray &bytes);

/** Opens files with the system's default program; tests stand in their own. */
class FileOpener
{
public:
    virtual ~FileOpener() = default;
    virtual bool open(const QString &path) = 0;
};

/** The opener in use: the system's default program, unless a test has put its own in place. */
FileOpener &fileOpener();

/** Opens \a path with the opener in use; false when nothing could open it. */
bool openFile(const QString &path);

/** Puts \a opener in place of the current one for its lifetime (tests). */
class ScopedFileOpener
{
public:
    explicit ScopedFileOpener(FileOpener &opener);
    ~ScopedFileOpener();
    ScopedFileOpener(const ScopedFileOpener &) = delete;
    ScopedFileOpener &operator=(const ScopedFileOpener &) = delete;

private:
    FileOpener *_previous;
};

} // namespace files
