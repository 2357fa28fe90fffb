// The system's credential store, behind a small interface so that tests can stand in their own.
#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace store {

/**
 * A place for secrets outside any file we write: the Windows credential store, the Secret Service on Linux.
 * Every call answers rather than throws; an unreachable store answers Unavailable, which lets the caller fall
 * back to a file of its own.
 */
class Keychain
{
public:
    enum class Status {
        Ok,
        NotFound,
        Unavailable, // nothing answers here (no session bus, no backend): fall back
        Failed, // the store answered and refused (denied by the user, locked, ...): do not fall back
    };
    struct Answer
    {
        Status status = Status::Ok;
        QString value; // read only; never logged
        QString error; // for the log; never holds the secret
    };

    virtual ~Keychain() = default;
    virtual QCoro::Task<Answer> read(QString key) = 0;
    virtual QCoro::Task<Answer> write(QString key, QString value) = 0;
    virtual QCoro::Task<Answer> remove(QString key) = 0;
};

/** The system's credential store through QtKeychain; secrets are filed under \a service. */
std::unique_ptr<Keychain> systemKeychain(const QString &service);

} // namespace store
