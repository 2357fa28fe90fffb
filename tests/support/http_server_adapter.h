#pragma once
// The one place that knows QHttpServer (a technical preview in Qt 6.4 whose API changes in later Qt):
// it listens on 127.0.0.1, hands every request over as a plain FakeRequest and delivers the answer.

#include "support/fake_http.h"

#include <QObject>
#include <QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>

class QHttpServer;

/** The HTTP transport of the fake back end. Answers are written by hand, so every delivery of FakeResponse
    (later, cut off, never finished) is possible; nothing here blocks the event loop. */
class HttpServerAdapter : public QObject
{
    Q_OBJECT

public:
    /** Called once per request, on the event loop's thread, before anything is written back. */
    using Handler = std::function<FakeResponse(const FakeRequest &request)>;
    /** Called once per complete answer, when its last byte has left for the client. */
    using Delivered = std::function<void()>;

    explicit HttpServerAdapter(Handler handler, Delivered delivered = {}, QObject *parent = nullptr);
    ~HttpServerAdapter() override;

    /** Listens on 127.0.0.1; port 0 picks a free port. Gives the port, or nothing when it cannot listen. */
    std::optional<quint16> listen(quint16 port);
    /** Speaks HTTPS with this configuration (its certificate and key) on every connection accepted after the call;
        call it before listen(). */
    void useTls(const QSslConfiguration &configuration);

private:
    Handler _handler;
    Delivered _delivered;
    std::unique_ptr<QHttpServer> _server;
};
