// A persistent key-value store of texts and integers, cleared as a whole; secrets go to the credential store.
#pragma once

#include "platform/store/keychain.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <variant>

namespace store {

/**
 * Several keys written in one commit: the values land in the store file together or not at all.
 * Secrets are written after that commit (the credential store cannot join a file's commit).
 */
class Batch
{
public:
    using Value = std::variant<QString, qint64>;
    struct Entry
    {
        QString key;
        Value value;
    };
    struct Secret
    {
        QString key;
        QString value;
    };

    Batch &setText(const QString &key, const QString &value);
    Batch &setInteger(const QString &key, qint64 value);
    Batch &setSecret(const QString &key, const QString &value);

    const QList<Entry> &values() const { return _values; }
    const QList<Secret> &secrets() const { return _secrets; }

private:
    QList<Entry> _values;
    QList<Secret> _secrets;
};

/**
 * The store: one JSON file in a folder, written whole through QSaveFile with owner-only permissions, read once
 * when the store is made. A file that is missing, empty, not JSON or not an object reads as empty and is left
 * as it is until the next write. Texts stay texts and integers stay integers.
 *
 * Secrets go to the credential store. Where none answers, they go to an owner-only file beside the store file
 * (said once on the error stream; the secret itself is never logged). The names of the secrets handed to the
 * credential store are kept in the store file, so that clear() can delete them there.
 *
 * Writes answer false on failure and never throw. Operations run one after the other in the order they were
 * started, so a clear() started before a write never wipes that write. All of it runs on the UI thread.
 */
class KeyValueStore
{
public:
    /** What stands in for the credential store: the system's, or none at all (secrets go to the file). */
    enum class Secrets { Keychain, FileOnly };

    /** A store kept in \a folder (made on the first write), secrets in the system's credential store. */
    explicit KeyValueStore(const QString &folder, Secrets secrets = Secrets::Keychain);
    /** A store whose credential store is \a keychain; no keychain means secrets go to the file. */
    KeyValueStore(const QString &folder, std::unique_ptr<Keychain> keychain);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore &) = delete;
    KeyValueStore &operator=(const KeyValueStore &) = delete;

    /** The application's store, in the per-user application-data folder; made on first use, never released. */
    static KeyValueStore &instance();

    QString folder() const { return _folder; }
    QString filePath() const;
    QString secretsFilePath() const;

    std::optional<QString> text(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;

    QCoro::Task<bool> setText(QString key, QString value);
    QCoro::Task<bool> setInteger(QString key, qint64 value);
    QCoro::Task<bool> write(Batch batch);

    QCoro::Task<std::optional<QString>> secret(QString key);
    QCoro::Task<bool> setSecret(QString key, QString value);

    /** Removes every value, the store file, the secrets file and every secret handed to the credential store. */
    QCoro::Task<bool> clear();

private:
    class Turn;
    friend class Turn;
    Turn nextTurn();
    void endTurn();

    bool commit(const nlohmann::ordered_json &document);
    QCoro::Task<bool> storeSecret(QString key, QString value);
    void keychainUnavailable(const QString &error);
    bool keychainUsable() const;

    QString _folder;
    std::unique_ptr<Keychain> _keychain;
    bool _keychainFailed = false;
    nlohmann::ordered_json _document;

    bool _busy = false;
    std::deque<std::coroutine_handle<>> _waiting;
    QObject _context; // resumes the next waiting operation from the event loop; gone with the store
};

} // namespace store
