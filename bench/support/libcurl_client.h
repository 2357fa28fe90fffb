#pragma once
// libcurl used bare, the way the program's transport uses it (a connection of its own for each request, one multi
// handle for all of them, verification on), with one TLS setting or another: what bench_https sets side by side.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <string>

namespace bench {

/**
 * The system's certificate authorities as libcurl finds them by default (its bundle file and its folder), copied
 * with the test authority added: a bundle holding it too, and a folder of links to the system's with it under its
 * hash. A client told to read these reads as much as from the system's, and trusts the test server.
 */
class SystemAuthoritiesWith
{
public:
    /** `why` says what failed, empty when all is well. */
    SystemAuthoritiesWith(const QString &authorityFile, QString *why)
    {
        CURL *easy = curl_easy_init();
        char *bundle = nullptr, *folder = nullptr;
        if (easy) {
            curl_easy_getinfo(easy, CURLINFO_CAINFO, &bundle);
            curl_easy_getinfo(easy, CURLINFO_CAPATH, &folder);
        }
        const QString systemBundle = bundle ? QString::fromLocal8Bit(bundle) : QString();
        const QString systemFolder = folder ? QString::fromLocal8Bit(folder) : QString();
        if (easy)
            curl_easy_cleanup(easy);
        if (systemBundle.isEmpty() || systemFolder.isEmpty()) {
            *why = QStringLiteral("libcurl knows no bundle file and folder of authorities here");
            return;
        }
        QFile system(systemBundle), authority(authorityFile), combined(_folder.filePath(QStringLiteral("bundle.pem")));
        if (!_folder.isValid() || !system.open(QIODevice::ReadOnly) || !authority.open(QIODevice::ReadOnly)
            || !combined.open(QIODevice::WriteOnly)) {
            *why = QStringLiteral("the system's authorities cannot be copied");
            return;
        }
        const QByteArray authorityPem = authority.readAll();
        combined.write(system.readAll() + '\n' + authorityPem);
        combined.close();
        const QDir links(_folder.filePath(QStringLiteral("folder")));
        links.mkpath(QStringLiteral("."));
        for (const QFileInfo &entry : QDir(systemFolder).entryInfoList(QDir::Files | QDir::System))
            QFile::link(entry.absoluteFilePath(), links.filePath(entry.fileName()));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
            {QStringLiteral("x509"), QStringLiteral("-hash"), QStringLiteral("-noout"), QStringLiteral("-in"),
                authorityFile});
        const QString hash = openssl.waitForFinished(30000)
            ? QString::fromLatin1(openssl.readAllStandardOutput().trimmed())
            : QString();
        int suffix = 0;
        while (QFileInfo::exists(links.filePath(hash + u'.' + QString::number(suffix))))
            ++suffix;
        if (hash.isEmpty() || !QFile::copy(authorityFile, links.filePath(hash + u'.' + QString::number(suffix)))) {
            *why = QStringLiteral("the test authority cannot be put in the folder");
            return;
        }
        bundleFile = combined.fileName().toStdString();
        folderPath = links.path().toStdString();
        authorityPemBytes = authorityPem.toStdString();
    }

    std::string bundleFile, folderPath, authorityPemBytes;

private:
    QTemporaryDir _folder;
};

/** How the client reads its authorities and talks TLS. */
struct LibcurlSettings
{
    enum class Authorities {
        Blob, ///< the test authority given in memory, beside libcurl's folder (the program's way for tests)
        BundleAndFolder, ///< the bundle file and the folder (libcurl's own way where it knows both)
        Bundle, ///< the bundle file alone (which libcurl then keeps parsed in its multi handle)
        Folder, ///< the folder alone (the program's way with the system's authorities)
    };
    Authorities authorities = Authorities::Blob;
    bool sharedSessions = false;
    const char *tls13Ciphers = nullptr;
    long sslVersion = CURL_SSLVERSION_DEFAULT;
};

class LibcurlClient
{
public:
    LibcurlClient(LibcurlSettings settings, const SystemAuthoritiesWith &authorities)
        : _settings(settings), _authorities(authorities), _multi(curl_multi_init())
    {
        if (_settings.sharedSessions) {
            _share = curl_share_init();
            curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        }
    }

    ~LibcurlClient()
    {
        curl_multi_cleanup(_multi);
        if (_share)
            curl_share_cleanup(_share);
    }

    LibcurlClient(const LibcurlClient &) = delete;
    LibcurlClient &operator=(const LibcurlClient &) = delete;

    /** Milliseconds of one GET on a connection of its own, from its start to its end; none when it failed. */
    std::optional<double> get(const std::string &url)
    {
        using Authorities = LibcurlSettings::Authorities;
        CURL *easy = curl_easy_init();
        if (!easy)
            return std::nullopt;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_blob blob {const_cast<char *>(_authorities.authorityPemBytes.data()),
            _authorities.authorityPemBytes.size(), CURL_BLOB_COPY};
        const char *none = nullptr;
        switch (_settings.authorities) {
        case Authorities::Blob:
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
            break;
        case Authorities::BundleAndFolder:
            curl_easy_setopt(easy, CURLOPT_CAINFO, _authorities.bundleFile.c_str());
            curl_easy_setopt(easy, CURLOPT_CAPATH, _authorities.folderPath.c_str());
            break;
        case Authorities::Bundle:
            curl_easy_setopt(easy, CURLOPT_CAINFO, _authorities.bundleFile.c_str());
            curl_easy_setopt(easy, CURLOPT_CAPATH, none);
            break;
        case Authorities::Folder:
            curl_easy_setopt(easy, CURLOPT_CAINFO, none);
            curl_easy_setopt(easy, CURLOPT_CAPATH, _authorities.folderPath.c_str());
            break;
        }
        if (_share)
            curl_easy_setopt(easy, CURLOPT_SHARE, _share);
        if (_settings.tls13Ciphers)
            curl_easy_setopt(easy, CURLOPT_TLS13_CIPHERS, _settings.tls13Ciphers);
        curl_easy_setopt(easy, CURLOPT_SSLVERSION, _settings.sslVersion);
        // The headers of the plain client's requests: the token the fake back end gives the demo user at its sign-in.
        curl_slist *headers = curl_slist_append(nullptr, "Accept: application/json");
        headers = curl_slist_append(headers, "Authorization: Bearer demo-token-1");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        const auto start = std::chrono::steady_clock::now();
        curl_multi_add_handle(_multi, easy);
        CURLcode result = CURLE_OK;
        for (int running = 1; running;) {
            curl_multi_perform(_multi, &running);
            int left = 0;
            while (CURLMsg *message = curl_multi_info_read(_multi, &left))
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;
            if (running)
                curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
        const double time = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(_multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        if (result != CURLE_OK || status != 200)
            return std::nullopt;
        return time;
    }

private:
    static size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

    LibcurlSettings _settings;
    const SystemAuthoritiesWith &_authorities;
    CURLM *_multi;
    CURLSH *_share = nullptr;
};

} // namespace bench
