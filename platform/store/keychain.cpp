#include "platform/store/keychain.h"

#include <QCoroSignal>
#include <QObject>

#include <qt6keychain/keychain.h>

namespace store {
namespace {

Keychain::Answer answerOf(const QKeychain::Job &job)
{
    using enum Keychain::Status;
    switch (job.error()) {
    case QKeychain::NoError:
        return {Ok, {}, {}};
    case QKeychain::EntryNotFound:
        return {NotFound, {}, {}};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: // what a missing session bus gives: "Cannot autolaunch D-Bus ..."
        return {Unavailable, {}, job.errorString()};
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        break;
    }
    return {Failed, {}, job.errorString()};
}

// Starts the job and waits for its end. The job stays ours (no auto-delete) so that its results can be read
// after the wait; it is a child of _jobs, so a store destroyed mid-wait takes the job with it and the waiting
// coroutine is never resumed into freed memory.
QCoro::Task<Keychain::Answer> run(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    // Connect before start(): a job without a backend may finish inside start().
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
    co_return answerOf(*job);
}

class QtKeychain final : public Keychain
{
public:
    explicit QtKeychain(const QString &service) : _service(service) { }

    QCoro::Task<Answer> read(QString key) override
    {
        auto *job = new QKeychain::ReadPasswordJob(_service, &_jobs);
        job->setKey(key);
        auto answer = co_await run(job);
        if (answer.status == Status::Ok)
            answer.value = job->textData();
        job->deleteLater();
        co_return answer;
    }

    QCoro::Task<Answer> write(QString key, QString value) override
    {
        auto *job = new QKeychain::WritePasswordJob(_service, &_jobs);
        job->setKey(key);
        job->setTextData(value);
        auto answer = co_await run(job);
        job->deleteLater();
        co_return answer;
    }

    QCoro::Task<Answer> remove(QString key) override
    {
        auto *job = new QKeychain::DeletePasswordJob(_service, &_jobs);
        job->setKey(key);
        auto answer = co_await run(job);
        job->deleteLater();
        co_return answer;
    }

private:
    QString _service;
    QObject _jobs;
};

} // namespace

std::unique_ptr<Keychain> systemKeychain(const QString &service)
{
    return std::make_unique<QtKeychain>(service);
}

} // namespace store
