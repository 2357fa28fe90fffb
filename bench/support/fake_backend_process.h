#pragma once
// The fake back end the program talks to (the fake-backend program of tests/support/, which scripts/run starts)
// in a process of its own, started beside a benchmark program with its shipments grown to a count, and stopped
// with this object.

#include <QCoreApplication>
#include <QProcess>
#include <QString>

namespace bench {

struct FakeBackendProcess
{
    QProcess process;
    QString baseUrl; ///< empty when it did not start

    /** Starts the program on a free port with `shipments` shipments; waits until it listens and has said where. */
    explicit FakeBackendProcess(int shipments)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/fake-backend"),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--shipments"), QString::number(shipments)});
        while (!process.canReadLine() && process.waitForReadyRead(300000)) { }
        const QString line = QString::fromUtf8(process.readLine().trimmed());
        if (line.startsWith(QStringLiteral("http://")))
            baseUrl = line;
        // The program logs every request on its output, which is let go as it comes.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
            [this] { static_cast<void>(process.readAllStandardOutput()); });
    }

    ~FakeBackendProcess()
    {
        process.kill();
        process.waitForFinished(10000);
    }

    FakeBackendProcess(const FakeBackendProcess &) = delete;
    FakeBackendProcess &operator=(const FakeBackendProcess &) = delete;
};

} // namespace bench
