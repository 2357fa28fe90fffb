#pragma once
// The plain loopback client of plain_client.h over TLS, with OpenSSL (the library libcurl uses here): one context
// made once, trusting one authority and checking the server's certificate against it and against 127.0.0.1; each
// request on a connection of its own with a full handshake, as the program's are.

#include "bench/support/plain_client.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <memory>

namespace bench {

/** A client context that trusts the authority of `authorityPem` alone; nullptr when it cannot be made. */
inline std::shared_ptr<SSL_CTX> plainTlsContext(const QByteArray &authorityPem)
{
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    if (!context)
        return nullptr;
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    BIO *pem = BIO_new_mem_buf(authorityPem.constData(), int(authorityPem.size()));
    X509 *authority = PEM_read_bio_X509(pem, nullptr, nullptr, nullptr);
    BIO_free(pem);
    const bool trusted = authority && X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), authority) == 1;
    X509_free(authority);
    return trusted ? context : nullptr;
}

/** A TLS connection to 127.0.0.1:`port`, its handshake done and the server's certificate checked. */
class PlainTlsStream : public PlainStream
{
public:
    PlainTlsStream(quint16 port, SSL_CTX *context) : _socket(port)
    {
        if (!_socket.connected())
            return;
        _ssl = SSL_new(context);
        if (!_ssl)
            return;
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(_ssl), "127.0.0.1");
        SSL_set_fd(_ssl, _socket.descriptor());
        _ready = SSL_connect(_ssl) == 1 && SSL_get_verify_result(_ssl) == X509_V_OK;
    }

    ~PlainTlsStream() override
    {
        if (_ssl) {
            SSL_shutdown(_ssl);
            SSL_free(_ssl);
        }
    }

    PlainTlsStream(const PlainTlsStream &) = delete;
    PlainTlsStream &operator=(const PlainTlsStream &) = delete;

    bool ready() const { return _ready; }

    bool sendAll(const QByteArray &bytes) override
    {
        return SSL_write(_ssl, bytes.constData(), int(bytes.size())) == bytes.size();
    }

    long receive(char *into, std::size_t length) override
    {
        return SSL_read(_ssl, into, int(std::min<std::size_t>(length, std::size_t(1) << 30)));
    }

private:
    PlainSocket _socket;
    SSL *_ssl = nullptr;
    bool _ready = false;
};

/** One request over a TLS connection of its own, as fetchPlain; `connected` is then the time to the end of the
    handshake. */
inline std::optional<Fetched> fetchPlainTls(quint16 port, SSL_CTX *context, const QByteArray &path,
    const QByteArray &method = "GET", const QByteArray &body = {})
{
    QElapsedTimer clock;
    clock.start();
    PlainTlsStream stream(port, context);
    if (!stream.ready())
        return std::nullopt;
    return exchangePlain(stream, clock, path, method, body);
}

} // namespace bench
