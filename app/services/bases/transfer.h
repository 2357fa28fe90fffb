#pragma once
// The HTTP exchanges of the client, carried by libcurl on a thread of their own: the caller's thread only
// hands a request over and takes the finished answer back, so no step of it grows with the answer's length.
// Each request goes on a connection of its own, opened for it and closed after it: a request is never sent
// again by the transport, whatever the connection does (a write reaches the server at most once, and a read
// that fails reports after its one attempt).

#include "app/services/bases/answer_reading.h"

#include <QByteArray>
#include <QFuture>
#include <QList>

#include <memory>
#include <optional>

namespace api {

/** One HTTP request as it goes on the wire. */
struct WireRequest
{
    QByteArray method; ///< "GET", "POST", "PUT" or "DELETE"
    QByteArray url; ///< encoded
    QList<std::pair<QByteArray, QByteArray>> headers; ///< in the order sent
    std::optional<QByteArray> body; ///< none: the request has no body at all
    /// The proxy to go through ("http://host:port", "socks5h://host:port"); empty: none, whatever the
    /// environment says.
    QByteArray proxy;
    /// The certificate authorities trusted, in PEM; empty: the system's.
    QByteArray trustedAuthorities;
};

/**
 * Sends the request and gives its exchange once it is over: the answer as it arrived, or the description of
 * the fault that stopped it (never the request's headers). No time-out: it ends when the answer is complete or
 * the connection closes. The future always holds one result.
 */
QFuture<std::shared_ptr<Exchange>> transfer(WireRequest request);

/**
 * Makes the transport ready for the first exchange without sending anything: its thread starts and loads and sets
 * up libcurl, and the call returns at once. Loading libcurl and its TLS libraries holds the dynamic loader for
 * 10-20 ms, during which any thread that binds a call for the first time waits (the window's did, making the first
 * screens); called while nothing waits for the window, the first exchange finds it done.
 */
void prepareTransfers();

} // namespace api
