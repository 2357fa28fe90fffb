#include "app/services/bases/transfer.h"

#include "app/services/bases/fault_texts.h"
#include "platform/speed/speed_work.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QPromise>

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace api {

namespace {

/// The longest declared answer that a buffer is made for ahead; a longer one grows as it arrives.
constexpr qint64 maxReservedAnswer = qint64(512) << 20;
/// Room left in the buffer after the answer: its reader reads a little past the end, and then need not copy the
/// bytes.
constexpr qsizetype readerPadding = 64;
/// What libcurl reads from the connection at most at once (its own ceiling).
constexpr long receiveBuffer = 512 * 1024;

/**
 * The calls of libcurl made here, found in the library once, when the first exchange starts, rather than linked:
 * the program's start then does not wait for libcurl and the libraries it brings (TLS, SSH, LDAP, Kerberos), 13 to
 * 17 ms here. The library stays loaded until the process ends.
 */
struct Curl
{
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_share_init) shareInit = nullptr;
    decltype(&curl_share_setopt) shareSetopt = nullptr;
    decltype(&curl_share_cleanup) shareCleanup = nullptr;
};

/// libcurl loaded and set up, or why it could not be.
struct LoadedCurl
{
    std::optional<Curl> calls;
    QString fault;
};

LoadedCurl loadCurl()
{
#if defined(Q_OS_WIN)
    QLibrary library(QStringLiteral("libcurl"));
#else
    QLibrary library(QStringLiteral("curl"), 4);
#endif
    if (!library.load())
        return {std::nullopt, FaultTexts::libraryMissing};
    Curl calls;
    bool found = true;
    const auto find = [&](auto &call, const char *name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(library.resolve(name));
        found = found && call;
    };
    find(calls.globalInit, "curl_global_init");
    find(calls.easyInit, "curl_easy_init");
    find(calls.easyCleanup, "curl_easy_cleanup");
    find(calls.easySetopt, "curl_easy_setopt");
    find(calls.easyGetinfo, "curl_easy_getinfo");
    find(calls.slistAppend, "curl_slist_append");
    find(calls.slistFreeAll, "curl_slist_free_all");
    find(calls.multiInit, "curl_multi_init");
    find(calls.multiCleanup, "curl_multi_cleanup");
    find(calls.multiAddHandle, "curl_multi_add_handle");
    find(calls.multiRemoveHandle, "curl_multi_remove_handle");
    find(calls.multiPerform, "curl_multi_perform");
    find(calls.multiInfoRead, "curl_multi_info_read");
    find(calls.multiPoll, "curl_multi_poll");
    find(calls.multiWakeup, "curl_multi_wakeup");
    find(calls.shareInit, "curl_share_init");
    find(calls.shareSetopt, "curl_share_setopt");
    find(calls.shareCleanup, "curl_share_cleanup");
    if (!found)
        return {std::nullopt, FaultTexts::libraryMissing};
    if (const CURLcode failed = calls.globalInit(CURL_GLOBAL_DEFAULT); failed != CURLE_OK)
        return {std::nullopt, transportFaultText(failed)};
    return {calls, {}};
}

/// libcurl, loaded at the first call (any thread; a second caller waits for the first).
const LoadedCurl &loadedCurl()
{
    static const LoadedCurl loaded = loadCurl();
    return loaded;
}

/// The calls of libcurl, once it is loaded; only for what holds a handle of it, which proves it is.
const Curl &curl()
{
    return *loadedCurl().calls;
}

/// Makes the buffer for an answer that declares `length` bytes: a long answer's in huge pages up to the last one
/// it fills.
void makeBuffer(QByteArray &body, qint64 length)
{
    body.reserve(qsizetype(speed::longBufferCapacity(std::size_t(length) + std::size_t(readerPadding))));
    if (std::size_t(length) >= speed::longBufferFrom)
        speed::adviseHugePages(body.data(), std::size_t(length));
}

/** One request under way: what libcurl reads from and writes into. */
struct Transfer
{
    WireRequest request;
    QPromise<std::shared_ptr<Exchange>> promise;
    std::shared_ptr<Exchange> exchange = std::make_shared<Exchange>();
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    qint64 declaredLength = -1;
    bool hasContentType = false;
    /// Reads a long body while it arrives; it stops before the body's buffer moves or is freed (so it stands last).
    std::unique_ptr<JsonArrival> arrival;

    ~Transfer()
    {
        if (easy)
            curl().easyCleanup(easy);
        if (headers)
            curl().slistFreeAll(headers);
    }

    void finish()
    {
        promise.addResult(std::move(exchange));
        promise.finish();
    }

    void fail(const QString &description)
    {
        arrival.reset();
        exchange->fault = description;
        exchange->answer = Answer();
        finish();
    }
};

// The headers of the answer. Those of an interim answer ("100 Continue") are dropped when the next status line
// comes, so that only the final answer's are kept.
size_t takeHeader(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t length = size * count;
    const QByteArrayView line = QByteArrayView(data, qsizetype(length)).trimmed();
    if (line.startsWith("HTTP/")) {
        transfer->exchange->answer.contentType.clear();
        transfer->hasContentType = false;
        transfer->declaredLength = -1;
        return length;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return length;
    const QByteArrayView name = line.first(colon).trimmed();
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
        // A repeated header reads as its values joined, as HTTP allows.
        QByteArray &contentType = transfer->exchange->answer.contentType;
        if (transfer->hasContentType)
            contentType += ", ";
        contentType += value;
        transfer->hasContentType = true;
    } else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
        bool known = false;
        const qint64 declared = value.toByteArray().toLongLong(&known);
        transfer->declaredLength = known ? declared : -1;
    }
    return length;
}

// The body as it arrives, into a buffer made once from its declared length.
size_t takeBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t length = size * count;
    QByteArray &body = transfer->exchange->answer.body;
    try {
        if (body.isEmpty() && transfer->declaredLength > 0 && transfer->declaredLength <= maxReservedAnswer) {
            makeBuffer(body, transfer->declaredLength);
            transfer->arrival = readWhileArriving(body, transfer->declaredLength);
        }
        // More than the buffer holds (a longer body than declared, or one decoded as it comes): the buffer moves.
        if (body.size() + qsizetype(length) > body.capacity())
            transfer->arrival.reset();
        body.append(data, qsizetype(length));
        if (transfer->arrival)
            transfer->arrival->arrived(std::size_t(body.size()));
    } catch (...) {
        return 0; // no memory: the transfer ends in a fault
    }
    return length;
}

/// The languages Qt's own network stack asked for, from the system's locale.
QByteArray acceptedLanguages()
{
    const QByteArray locale = QLocale::system().name().replace(u'_', u'-').toLatin1();
    if (locale == "C")
        return "en,*";
    if (locale.startsWith("en-"))
        return locale + ",*";
    return locale + ",en,*";
}

bool hasHeader(const WireRequest &request, QByteArrayView name)
{
    for (const auto &header : request.headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

/**
 * Whether the system's certificate authorities are read from libcurl's folder of them alone. Where libcurl knows
 * both a bundle file and a folder (Debian's build), it parses the whole bundle, a hundred and forty certificates, at
 * every handshake, since it keeps a parsed store only for a bundle read alone: 25 to 45 ms a connection here, and
 * every request has one. Its folder holds the same authorities under their hashes (libcurl takes a folder for its
 * default only if it is laid out so), each read when a chain needs it: the handshake then took 4 to 8 ms, as with a
 * bundle kept parsed, and the first connection parses nothing either. Asked once, of the first handle.
 */
#if !defined(Q_OS_WIN)
bool readsTheSystemsFolderAlone(CURL *easy)
{
    static const bool alone = [easy] {
        char *folder = nullptr;
        return curl().easyGetinfo(easy, CURLINFO_CAPATH, &folder) == CURLE_OK && folder && *folder
            && QFileInfo(QString::fromLocal8Bit(folder)).isDir();
    }();
    return alone;
}
#endif

/// Sets the handle up for the request, its TLS sessions kept in `sessions`; the description of what failed, or none.
std::optional<QString> setUp(Transfer &transfer, CURLSH *sessions)
{
    const WireRequest &request = transfer.request;
    CURL *easy = transfer.easy;
    CURLcode failed = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (failed == CURLE_OK)
            failed = curl().easySetopt(easy, option, value);
    };
    set(CURLOPT_PRIVATE, static_cast<void *>(&transfer));
    set(CURLOPT_URL, request.url.constData());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_NOSIGNAL, 1L);
    // Read as much as has come at each turn, not libcurl's 16 KB: 17 MB over loopback into fresh pages came in
    // 15 → 8 ms in a bare libcurl loop, 16–21 → 9–13 ms here.
    set(CURLOPT_BUFFERSIZE, receiveBuffer);
    // A connection of its own, closed after the answer: libcurl sends a request again, by itself, only on a
    // reused connection that closed before answering, and the server may already have acted on it.
    set(CURLOPT_FRESH_CONNECT, 1L);
    set(CURLOPT_FORBID_REUSE, 1L);
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_PROXY, request.proxy.constData());
    // No time-out of our own (libcurl's default gives up connecting after 300 s): the system's ends a
    // connection that never opens, as it did for Qt's stack.
    set(CURLOPT_CONNECTTIMEOUT_MS, long(INT_MAX));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.trustedAuthorities.isEmpty()) {
        // Read besides the folder (the bundle file is not read then).
        curl_blob authorities {const_cast<char *>(request.trustedAuthorities.constData()),
            size_t(request.trustedAuthorities.size()), CURL_BLOB_COPY};
        set(CURLOPT_CAINFO_BLOB, &authorities);
    }
#if defined(Q_OS_WIN)
    // The authorities Windows trusts, from its own certificate store: a libcurl built on OpenSSL has no store of
    // its own there (one built on Schannel uses the system's in any case).
    else
        set(CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
#else
    else if (readsTheSystemsFolderAlone(easy))
        set(CURLOPT_CAINFO, static_cast<const char *>(nullptr));
#endif
    // A connection of its own still resumes the TLS session of an earlier one to the same server, which spares the
    // server's certificates and their check (0.3 to 0.7 ms of the handshake's 3 over loopback). Resuming is not
    // reusing: the request still goes out once, on a connection opened for it, and libcurl sends no early data.
    if (sessions)
        set(CURLOPT_SHARE, sessions);
    // The headers Qt's stack sent besides the request's own, and none that libcurl adds of itself.
    set(CURLOPT_USERAGENT, "Mozilla/5.0");
    set(CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    const auto append = [&](const QByteArray &line) {
        if (curl_slist *more = curl().slistAppend(transfer.headers, line.constData()))
            transfer.headers = more;
        else
            failed = CURLE_OUT_OF_MEMORY;
    };
    for (const auto &[name, value] : request.headers)
        append(name + ": " + value);
    if (!hasHeader(request, "Accept-Language"))
        append("Accept-Language: " + acceptedLanguages());
    // "Name:" with nothing after it keeps libcurl from sending a header of its own.
    if (!hasHeader(request, "Accept"))
        append("Accept:");
    if (request.body && !hasHeader(request, "Content-Type"))
        append("Content-Type:");
    append("Expect:");
    set(CURLOPT_HTTPHEADER, transfer.headers);
    set(CURLOPT_HEADERFUNCTION, &takeHeader);
    set(CURLOPT_HEADERDATA, static_cast<void *>(&transfer));
    set(CURLOPT_WRITEFUNCTION, &takeBody);
    set(CURLOPT_WRITEDATA, static_cast<void *>(&transfer));

    if (request.body) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body->size()));
        set(CURLOPT_POSTFIELDS, request.body->constData());
        if (request.method != "POST")
            set(CURLOPT_CUSTOMREQUEST, request.method.constData());
    } else {
        set(CURLOPT_HTTPGET, 1L);
        if (request.method != "GET")
            set(CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    if (failed != CURLE_OK)
        return transportFaultText(failed);
    return std::nullopt;
}

/**
 * The thread that carries every exchange: one libcurl multi handle, fed from a queue. It runs from the first
 * request until the application ends.
 */
class Carrier
{
public:
    Carrier() : _thread([this] { run(); }) { }

    ~Carrier()
    {
        {
            const std::lock_guard lock(_mutex);
            _stopping = true;
            if (_multi)
                curl().multiWakeup(_multi);
        }
        _more.notify_one();
        _thread.join();
        if (_multi)
            curl().multiCleanup(_multi);
        // After every handle that kept its sessions there.
        if (_sessions)
            curl().shareCleanup(_sessions);
    }

    QFuture<std::shared_ptr<Exchange>> add(WireRequest request)
    {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->promise.start();
        QFuture<std::shared_ptr<Exchange>> future = transfer->promise.future();
        {
            const std::lock_guard lock(_mutex);
            _queued.push_back(std::move(transfer));
            // Before libcurl is ready the thread takes the queue once it is.
            if (_multi)
                curl().multiWakeup(_multi);
        }
        _more.notify_one();
        return future;
    }

private:
    void start(std::unique_ptr<Transfer> transfer)
    {
        transfer->easy = curl().easyInit();
        if (!transfer->easy) {
            transfer->fail(FaultTexts::notSent);
            return;
        }
        if (const std::optional<QString> fault = setUp(*transfer, _sessions)) {
            transfer->fail(*fault);
            return;
        }
        if (const CURLMcode added = curl().multiAddHandle(_multi, transfer->easy); added != CURLM_OK) {
            transfer->fail(FaultTexts::notSent);
            return;
        }
        CURL *easy = transfer->easy;
        _running.emplace(easy, std::move(transfer));
    }

    void end(CURL *easy, CURLcode result)
    {
        const auto found = _running.find(easy);
        if (found == _running.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        _running.erase(found);
        curl().multiRemoveHandle(_multi, easy);
        long status = 0;
        curl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (result != CURLE_OK) {
            transfer->fail(transportFaultText(result));
            return;
        }
        if (status <= 0) {
            transfer->fail(FaultTexts::noHttpAnswer);
            return;
        }
        Answer &answer = transfer->exchange->answer;
        answer.status = int(status);
        if (transfer->arrival) {
            answer.readAhead
                = std::make_shared<const JsonReadAhead>(transfer->arrival->end(std::size_t(answer.body.size())));
            transfer->arrival.reset();
        }
        transfer->finish();
    }

    void run()
    {
        // libcurl is loaded here, on this thread, at the first exchange: the caller's thread never waits for it.
        const LoadedCurl &loaded = loadedCurl();
        CURLM *multi = loaded.calls ? curl().multiInit() : nullptr;
        if (!multi) {
            refuseAll(loaded.calls ? FaultTexts::notSent : loaded.fault);
            return;
        }
        // Used by this thread alone, as every handle is: it needs no locks.
        _sessions = curl().shareInit();
        if (_sessions && curl().shareSetopt(_sessions, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
            curl().shareCleanup(_sessions);
            _sessions = nullptr;
        }
        {
            const std::lock_guard lock(_mutex);
            _multi = multi;
        }
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> arrived;
            {
                const std::lock_guard lock(_mutex);
                if (_stopping)
                    break;
                arrived.swap(_queued);
            }
            for (auto &transfer : arrived)
                start(std::move(transfer));
            int active = 0;
            curl().multiPerform(_multi, &active);
            int left = 0;
            while (CURLMsg *message = curl().multiInfoRead(_multi, &left))
                if (message->msg == CURLMSG_DONE)
                    end(message->easy_handle, message->data.result);
            curl().multiPoll(_multi, nullptr, 0, 60 * 1000, nullptr);
        }
        // The application ends: what is still under way ends with a fault, so that every future has its result.
        for (auto &[easy, transfer] : _running) {
            curl().multiRemoveHandle(_multi, easy);
            transfer->fail(FaultTexts::closing);
        }
        _running.clear();
        const std::lock_guard lock(_mutex);
        for (auto &transfer : _queued)
            transfer->fail(FaultTexts::closing);
        _queued.clear();
    }

    /// Without libcurl: every request ends in `fault`, until the application ends.
    void refuseAll(const QString &fault)
    {
        std::unique_lock lock(_mutex);
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> refused;
            refused.swap(_queued);
            lock.unlock();
            for (auto &transfer : refused)
                transfer->fail(fault);
            lock.lock();
            if (_stopping && _queued.empty())
                return;
            _more.wait(lock, [this] { return _stopping || !_queued.empty(); });
        }
    }

    std::mutex _mutex;
    std::condition_variable _more; ///< told of each request queued, and of the stop
    bool _stopping = false;
    std::vector<std::unique_ptr<Transfer>> _queued;
    CURLM *_multi = nullptr; ///< made by the carrier's thread once libcurl is loaded
    CURLSH *_sessions = nullptr; ///< the TLS sessions of every exchange (none if libcurl could not keep them)
    std::unordered_map<CURL *, std::unique_ptr<Transfer>> _running; // the carrier's thread alone
    std::thread _thread; // last: started once everything above stands
};

std::mutex carrierMutex;
std::unique_ptr<Carrier> carrierInstance;
bool stopsWithTheApplication = false;

void stopCarrier()
{
    const std::lock_guard lock(carrierMutex);
    carrierInstance.reset();
}

/// The carrier, made with its thread at the first call; to be called with carrierMutex held.
Carrier &carrier()
{
    if (!carrierInstance) {
        carrierInstance = std::make_unique<Carrier>();
        // Stopped with the application, while Qt's own objects still stand.
        if (!stopsWithTheApplication && QCoreApplication::instance()) {
            qAddPostRoutine(stopCarrier);
            stopsWithTheApplication = true;
        }
    }
    return *carrierInstance;
}

} // namespace

void prepareTransfers()
{
    const std::lock_guard lock(carrierMutex);
    static_cast<void>(carrier());
}

QFuture<std::shared_ptr<Exchange>> transfer(WireRequest request)
{
    const std::lock_guard lock(carrierMutex);
    return carrier().add(std::move(request));
}

} // namespace api
