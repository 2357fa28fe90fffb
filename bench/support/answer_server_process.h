#pragma once
// The back end of the load benchmarks (bench/server/answer_server.cpp) in a process of its own, started
// beside the benchmark program and stopped with this object.

#include <QCoreApplication>
#include <QProcess>
#include <QString>

namespace bench {

struct AnswerServerProcess
{
    QProcess process;
    quint16 port = 0; ///< 0 when it did not start
    qint64 answerLength = 0; ///< the length of the shipments' JSON, in bytes

    /** Serves `count` generated shipments at GET /api/shipments; waits until it listens and has said on
        which port, and how long the answer's JSON is. */
    explicit AnswerServerProcess(int count)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/answer_server"), {QString::number(count)});
        while (!process.canReadLine() && process.waitForReadyRead(120000)) { }
        const QList<QByteArray> line = process.readLine().trimmed().split(' ');
        port = quint16(line.value(0).toUInt());
        answerLength = line.value(1).toLongLong();
    }

    ~AnswerServerProcess()
    {
        process.kill();
        process.waitForFinished(10000);
    }

    AnswerServerProcess(const AnswerServerProcess &) = delete;
    AnswerServerProcess &operator=(const AnswerServerProcess &) = delete;

    /** The base URL the client is pointed at. */
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(port); }
};

} // namespace bench
