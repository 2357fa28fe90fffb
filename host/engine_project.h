#pragma once
// What the program hands to the engine: where the engine's data lives (the data folder beside the program,
// its assets and the application library) and the arguments for the entry point.

#include <QString>

#include <string>
#include <vector>

class EngineProject
{
public:
    // dataPath is relative to the program's folder ("data"), or absolute.
    explicit EngineProject(const QString &dataPath);

    QString dataPath() const { return _dataPath; }
    QString assetsPath() const;
    QString appLibraryPath() const;

    // The entry point's arguments, UTF-8 texts. No entry point is named: the library's default one runs.
    const std::vector<std::string> &entrypointArguments() const { return _entrypointArguments; }
    void setEntrypointArguments(std::vector<std::string> arguments) { _entrypointArguments = std::move(arguments); }

private:
    QString _dataPath;
    std::vector<std::string> _entrypointArguments;
};
