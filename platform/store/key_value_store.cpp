#include "platform/store/key_value_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>

#include <algorithm>
#include <limits>
#include <utility>

using nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace store {
namespace {

// The store file:
//   {"values": {"key": "text" or integer, ...},
//    "secrets": ["key", ...],        names handed to the credential store, read back from there
//    "secretsToForget": ["key", ...]} names a clear() could not delete there yet; never read, retried by clear()
constexpr auto storeFileName = "store.json";
// Secrets kept where no credential store answers: {"key": "secret", ...}, owner-only.
constexpr auto secretsFileName = "secrets.json";

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// Reads a JSON object from a file; anything else (missing, empty, not JSON, not an object) reads as empty.
ordered_json readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ordered_json::object();
    const QByteArray bytes = file.readAll();
    auto document = ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!document.is_object())
        return ordered_json::object();
    return document;
}

// Writes the whole object through QSaveFile, owner-only. QSaveFile keeps the permissions of the file it
// replaces, so they are set on every write.
bool writeObject(const QString &path, const ordered_json &document)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning().noquote() << "store: cannot make the folder of" << path;
        return false;
    }
    const std::string bytes = document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + '\n';
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly)
        || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit()) {
        qWarning().noquote() << "store: cannot write" << path << "-" << file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool removeFile(const QString &path)
{
    if (!QFile::exists(path) || QFile::remove(path))
        return true;
    qWarning().noquote() << "store: cannot remove" << path;
    return false;
}

// A write killed before its commit leaves QSaveFile's copy ("store.json.XXXXXX", owner-only) behind; a copy of
// the secrets file holds secrets, so clearing removes them too.
bool removeLeftoverCopies(const QString &folder)
{
    bool removed = true;
    const QDir dir(folder);
    for (const char *name : {storeFileName, secretsFileName}) {
        const QString pattern = QString::fromLatin1(name) + u".??????"_s;
        for (const QString &copy : dir.entryList({pattern}, QDir::Files | QDir::Hidden))
            removed = removeFile(dir.filePath(copy)) && removed;
    }
    return removed;
}

// The store file as we keep it in memory: the three members, each of its own type.
ordered_json normalised(ordered_json document)
{
    ordered_json result = ordered_json::object();
    auto values = document.find("values");
    result["values"] = values != document.end() && values->is_object() ? std::move(*values) : ordered_json::object();
    for (const char *list : {"secrets", "secretsToForget"}) {
        ordered_json names = ordered_json::array();
        auto found = document.find(list);
        if (found != document.end() && found->is_array()) {
            for (auto &name : *found) {
                if (name.is_string())
                    names.push_back(std::move(name));
            }
        }
        result[list] = std::move(names);
    }
    return result;
}

bool contains(const ordered_json &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void addName(ordered_json &names, const std::string &name)
{
    if (!contains(names, name))
        names.push_back(name);
}

void removeName(ordered_json &names, const std::string &name)
{
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

ordered_json toJson(const Batch::Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return utf8(*text);
    return std::get<qint64>(value);
}

} // namespace

Batch &Batch::setText(const QString &key, const QString &value)
{
    _values.append({key, value});
    return *this;
}

Batch &Batch::setInteger(const QString &key, qint64 value)
{
    _values.append({key, value});
    return *this;
}

Batch &Batch::setSecret(const QString &key, const QString &value)
{
    _secrets.append({key, value});
    return *this;
}

// One operation's turn: operations that wait on the credential store run one after the other, in the order
// they were started. The end of the turn (TurnEnd, destroyed with the coroutine's locals) lets the next one in.
class KeyValueStore::Turn
{
public:
    class End
    {
    public:
        explicit End(KeyValueStore *store) : _store(store) { }
        End(End &&other) noexcept : _store(std::exchange(other._store, nullptr)) { }
        End(const End &) = delete;
        End &operator=(const End &) = delete;
        End &operator=(End &&) = delete;
        ~End()
        {
            if (_store)
                _store->endTurn();
        }

    private:
        KeyValueStore *_store;
    };

    explicit Turn(KeyValueStore &store) : _store(store) { }
    bool await_ready() noexcept
    {
        if (_store._busy)
            return false;
        _store._busy = true;
        return true;
    }
    void await_suspend(std::coroutine_handle<> waiting) { _store._waiting.push_back(waiting); }
    End await_resume() noexcept { return End(&_store); }

private:
    KeyValueStore &_store;
};

KeyValueStore::Turn KeyValueStore::nextTurn()
{
    return Turn(*this);
}

void KeyValueStore::endTurn()
{
    if (_waiting.empty()) {
        _busy = false;
        return;
    }
    // The turn passes straight to the next operation (_busy stays set), resumed from the event loop rather than
    // inside the coroutine that is ending.
    const auto next = _waiting.front();
    _waiting.pop_front();
    QMetaObject::invokeMethod(
        &_context, [next] { next.resume(); }, Qt::QueuedConnection);
}

KeyValueStore::KeyValueStore(const QString &folder, Secrets secrets)
    : KeyValueStore(folder,
        secrets == Secrets::Keychain ? systemKeychain(
            QCoreApplication::applicationName().isEmpty() ? u"store"_s : QCoreApplication::applicationName())
                                     : nullptr)
{ }

KeyValueStore::KeyValueStore(const QString &folder, std::unique_ptr<Keychain> keychain)
    : _folder(folder), _keychain(std::move(keychain)), _document(normalised(readObject(filePath())))
{ }

KeyValueStore::~KeyValueStore() = default;

KeyValueStore &KeyValueStore::instance()
{
    static auto *store = new KeyValueStore(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return *store;
}

QString KeyValueStore::filePath() const
{
    return QDir(_folder).filePath(QString::fromLatin1(storeFileName));
}

QString KeyValueStore::secretsFilePath() const
{
    return QDir(_folder).filePath(QString::fromLatin1(secretsFileName));
}

std::optional<QString> KeyValueStore::text(const QString &key) const
{
    const auto &values = _document.at("values");
    const auto found = values.find(utf8(key));
    if (found == values.end() || !found->is_string())
        return std::nullopt;
    return fromUtf8(found->get_ref<const std::string &>());
}

std::optional<qint64> KeyValueStore::integer(const QString &key) const
{
    const auto &values = _document.at("values");
    const auto found = values.find(utf8(key));
    if (found == values.end() || !found->is_number_integer())
        return std::nullopt;
    // The parser keeps non-negative numbers unsigned; one beyond qint64 is not ours.
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return found->get<qint64>();
}

bool KeyValueStore::commit(const ordered_json &document)
{
    if (!writeObject(filePath(), document))
        return false;
    _document = document;
    return true;
}

QCoro::Task<bool> KeyValueStore::setText(QString key, QString value)
{
    // A named batch, not a temporary inside the co_await expression: GCC 12 is known to mishandle those.
    Batch batch;
    batch.setText(key, value);
    co_return co_await write(std::move(batch));
}

QCoro::Task<bool> KeyValueStore::setInteger(QString key, qint64 value)
{
    Batch batch;
    batch.setInteger(key, value);
    co_return co_await write(std::move(batch));
}

QCoro::Task<bool> KeyValueStore::setSecret(QString key, QString value)
{
    Batch batch;
    batch.setSecret(key, value);
    co_return co_await write(std::move(batch));
}

QCoro::Task<bool> KeyValueStore::write(Batch batch)
{
    try {
        const auto turn = co_await nextTurn();
        auto document = _document;
        for (const auto &entry : batch.values())
            document["values"][utf8(entry.key)] = toJson(entry.value);
        // A secret's name is on file before the secret goes to the credential store, so that clear() always
        // knows what to delete there, whatever happens next.
        if (keychainUsable()) {
            for (const auto &secret : batch.secrets())
                addName(document["secrets"], utf8(secret.key));
        }
        if ((!batch.values().isEmpty() || document != _document) && !commit(document))
            co_return false;
        bool stored = true;
        for (const auto &secret : batch.secrets()) {
            const bool ok = co_await storeSecret(secret.key, secret.value);
            stored = stored && ok;
        }
        co_return stored;
    } catch (...) {
        qWarning("store: a write failed unexpectedly");
        co_return false;
    }
}

// Called in a turn, after the secret's name is on file.
QCoro::Task<bool> KeyValueStore::storeSecret(QString key, QString value)
{
    if (keychainUsable()) {
        const auto answer = co_await _keychain->write(key, value);
        switch (answer.status) {
        case Keychain::Status::Ok: {
            // The credential store now holds the newest value: drop an older copy from the file, and the name
            // from the ones to forget (the entry there is current again).
            auto document = _document;
            removeName(document["secretsToForget"], utf8(key));
            if (document != _document)
                commit(document); // a name left to forget only costs the next clear() one delete
            auto secrets = readObject(secretsFilePath());
            if (secrets.erase(utf8(key)) == 0)
                co_return true;
            co_return secrets.empty() ? removeFile(secretsFilePath()) : writeObject(secretsFilePath(), secrets);
        }
        case Keychain::Status::Failed:
            qWarning().noquote() << "store: the credential store refused a secret:" << answer.error;
            co_return false;
        case Keychain::Status::NotFound:
        case Keychain::Status::Unavailable:
            keychainUnavailable(answer.error);
            break;
        }
    }
    auto secrets = readObject(secretsFilePath());
    secrets[utf8(key)] = utf8(value);
    co_return writeObject(secretsFilePath(), secrets);
}

QCoro::Task<std::optional<QString>> KeyValueStore::secret(QString key)
{
    try {
        const auto turn = co_await nextTurn();
        // A copy in the file is the newest: a write to the credential store removes it from there.
        const auto secrets = readObject(secretsFilePath());
        const auto found = secrets.find(utf8(key));
        if (found != secrets.end() && found->is_string())
            co_return fromUtf8(found->get_ref<const std::string &>());
        if (!keychainUsable() || !contains(_document.at("secrets"), utf8(key)))
            co_return std::nullopt;
        const auto answer = co_await _keychain->read(key);
        switch (answer.status) {
        case Keychain::Status::Ok:
            co_return answer.value;
        case Keychain::Status::NotFound:
            break;
        case Keychain::Status::Unavailable:
            keychainUnavailable(answer.error);
            break;
        case Keychain::Status::Failed:
            qWarning().noquote() << "store: the credential store refused a secret:" << answer.error;
            break;
        }
        co_return std::nullopt;
    } catch (...) {
        qWarning("store: a read failed unexpectedly");
        co_return std::nullopt;
    }
}

QCoro::Task<bool> KeyValueStore::clear()
{
    try {
        const auto turn = co_await nextTurn();
        // Secrets the credential store could not delete now are listed to forget: never read again, and
        // deleted by a later clear().
        ordered_json toForget = ordered_json::array();
        if (_keychain) {
            auto names = _document["secrets"];
            for (const auto &name : _document["secretsToForget"])
                addName(names, name);
            for (const auto &name : names) {
                if (!keychainUsable()) {
                    toForget.push_back(name);
                    continue;
                }
                const auto answer = co_await _keychain->remove(fromUtf8(name.get<std::string>()));
                if (answer.status == Keychain::Status::Ok || answer.status == Keychain::Status::NotFound)
                    continue;
                toForget.push_back(name);
                if (answer.status == Keychain::Status::Unavailable)
                    keychainUnavailable(answer.error);
                else
                    qWarning().noquote() << "store: the credential store kept a secret:" << answer.error;
            }
        }
        bool cleared = removeFile(secretsFilePath());
        cleared = removeLeftoverCopies(_folder) && cleared;
        auto document = normalised(ordered_json::object());
        if (toForget.empty()) {
            if (removeFile(filePath()))
                _document = document;
            else
                cleared = false;
        } else {
            document["secretsToForget"] = toForget;
            commit(document); // on failure, the names stay listed as secrets and the next clear() tries again
            cleared = false;
        }
        co_return cleared;
    } catch (...) {
        qWarning("store: clearing failed unexpectedly");
        co_return false;
    }
}

bool KeyValueStore::keychainUsable() const
{
    return _keychain && !_keychainFailed;
}

void KeyValueStore::keychainUnavailable(const QString &error)
{
    if (_keychainFailed)
        return;
    _keychainFailed = true;
    qWarning().noquote() << u"store: no credential store answers (%1); secrets are kept in the owner-only file"_s.arg(
        error) << secretsFilePath();
}

} // namespace store
