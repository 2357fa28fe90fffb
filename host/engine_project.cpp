#include "engine_project.h"

#include <QCoreApplication>
#include <QDir>

EngineProject::EngineProject(const QString &dataPath)
    : _dataPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(dataPath))
{ }

QString EngineProject::assetsPath() const
{
    return _dataPath + QStringLiteral("/assets");
}

QString EngineProject::appLibraryPath() const
{
    // The build names the file the way the platform names a shared library ("libapp.so", "app.dll").
    return _dataPath + QStringLiteral("/" APP_LIBRARY_FILE_NAME);
}
