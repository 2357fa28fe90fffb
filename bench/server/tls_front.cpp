// The HTTPS front of the benchmarks over TLS, in a process of its own, as a real back end stands behind a TLS server:
// it takes each connection over TLS (OpenSSL, a certificate given as PEM files), reads the one request, sends it
// to the fake back end over loopback on a connection of its own and hands the answer back as it comes, then closes
// both. It also listens without TLS and does the same, so that a request with and without TLS takes the same way
// but for TLS. A thread per connection: the program's first requests leave together.
//
// Started as `tls_front BACKEND_PORT CERTIFICATE KEY`; once it listens it writes on one line of its output its
// TLS port and its plain port; then, for each TLS connection, a line "handshake full" or "handshake resumed" as
// the client's handshake ends. A request for /api/dropped is not forwarded: its connection is closed once the request
// has come whole, as by a server that fell before answering, with a line "dropped full" or "dropped resumed" (the
// handshake of its connection; "dropped plain" without TLS). It runs until it is stopped. The server's TLS settings are
// OpenSSL's own (TLS 1.2 and 1.3, its ciphers and groups, session tickets).

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int backendPort = 0;
std::mutex outputMutex;

/// A socket listening on 127.0.0.1 at a free port; -1 when it cannot.
int listenOnLoopback(int *port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return -1;
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(socket, 64) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(socket);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return socket;
}

int connectToBackend()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(backendPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

/** The client's side of a connection: over TLS, or the plain socket. */
struct Client
{
    int socket = -1;
    SSL *ssl = nullptr;

    long read(char *into, std::size_t length) const
    {
        return ssl ? SSL_read(ssl, into, int(length)) : long(::recv(socket, into, length, 0));
    }

    bool write(const char *from, std::size_t length) const
    {
        while (length > 0) {
            const long wrote
                = ssl ? SSL_write(ssl, from, int(length)) : long(::send(socket, from, length, MSG_NOSIGNAL));
            if (wrote <= 0)
                return false;
            from += wrote;
            length -= std::size_t(wrote);
        }
        return true;
    }
};

/// The value of a header of `head` (case-insensitive name), or -1 when it has none.
long long contentLength(const std::string &head)
{
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return -1;
    return std::atoll(lower.c_str() + at + 17);
}

/** Reads a whole HTTP message (its head, then as many body bytes as it declares) from `read` into `message`;
    false when the connection ended first. */
template<typename Read> bool readMessage(Read &&read, std::string &message, std::size_t *headEnd)
{
    char buffer[65536];
    std::size_t end;
    while ((end = message.find("\r\n\r\n")) == std::string::npos) {
        const long got = read(buffer, sizeof buffer);
        if (got <= 0)
            return false;
        message.append(buffer, std::size_t(got));
    }
    *headEnd = end + 4;
    return true;
}

void serve(Client client)
{
    std::string request;
    std::size_t requestHead = 0;
    if (readMessage([&](char *into, std::size_t length) { return client.read(into, length); }, request, &requestHead)) {
        const long long bodyLength = std::max(0LL, contentLength(request.substr(0, requestHead)));
        char buffer[1 << 18];
        bool whole = true;
        while (request.size() < requestHead + std::size_t(bodyLength)) {
            const long got = client.read(buffer, sizeof buffer);
            if (got <= 0) {
                whole = false;
                break;
            }
            request.append(buffer, std::size_t(got));
        }
        if (whole && request.compare(0, 17, "POST /api/dropped") == 0) {
            const std::lock_guard lock(outputMutex);
            std::printf("dropped %s\n", !client.ssl ? "plain" : SSL_session_reused(client.ssl) ? "resumed" : "full");
            std::fflush(stdout);
            whole = false;
        }
        const int backend = whole ? connectToBackend() : -1;
        if (backend >= 0 && ::send(backend, request.data(), request.size(), MSG_NOSIGNAL) == long(request.size())) {
            // The answer's head, then its body as it comes, as many bytes as it declares.
            std::string answer;
            std::size_t answerHead = 0;
            if (readMessage([&](char *into, std::size_t length) { return long(::recv(backend, into, length, 0)); },
                    answer, &answerHead)) {
                const long long length = contentLength(answer.substr(0, answerHead));
                long long left = length < 0 ? 0 : length - (long long)(answer.size() - answerHead);
                bool ok = client.write(answer.data(), answer.size());
                while (ok && left > 0) {
                    const long got
                        = long(::recv(backend, buffer, std::size_t(std::min<long long>(left, sizeof buffer)), 0));
                    if (got <= 0)
                        break;
                    left -= got;
                    ok = client.write(buffer, std::size_t(got));
                }
            }
        }
        if (backend >= 0)
            ::close(backend);
    }
    if (client.ssl) {
        SSL_shutdown(client.ssl);
        SSL_free(client.ssl);
    }
    ::close(client.socket);
}

void acceptTls(int listening, SSL_CTX *context)
{
    while (true) {
        const int socket = ::accept(listening, nullptr, nullptr);
        if (socket < 0)
            continue;
        std::thread([socket, context] {
            const int yes = 1;
            ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            SSL *ssl = SSL_new(context);
            SSL_set_fd(ssl, socket);
            if (SSL_accept(ssl) != 1) {
                SSL_free(ssl);
                ::close(socket);
                return;
            }
            {
                const std::lock_guard lock(outputMutex);
                std::printf("handshake %s\n", SSL_session_reused(ssl) ? "resumed" : "full");
                std::fflush(stdout);
            }
            serve({socket, ssl});
        }).detach();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: tls_front BACKEND_PORT CERTIFICATE KEY\n");
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    backendPort = std::atoi(argv[1]);
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_use_certificate_chain_file(context, argv[2]) != 1
        || SSL_CTX_use_PrivateKey_file(context, argv[3], SSL_FILETYPE_PEM) != 1) {
        ERR_print_errors_fp(stderr);
        return 1;
    }
    int tlsPort = 0, plainPort = 0;
    const int tls = listenOnLoopback(&tlsPort);
    const int plain = listenOnLoopback(&plainPort);
    if (tls < 0 || plain < 0) {
        std::fprintf(stderr, "tls_front: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%d %d\n", tlsPort, plainPort);
    std::fflush(stdout);
    std::thread([tls, context] { acceptTls(tls, context); }).detach();
    while (true) {
        const int socket = ::accept(plain, nullptr, nullptr);
        if (socket >= 0)
            std::thread([socket] { serve({socket, nullptr}); }).detach();
    }
}
