#pragma once
// The declarative forms of a client function: send one request, map its answer through a family, read the
// data. Each client function is one of these calls, returned as it is:
//
//     QCoro::Task<ApiResponse<QList<Shipment>>> getShipments()
//     {
//         return api::fetchList<Shipment>(
//             {api::Method::Get, api::path(u"/shipments"_s), api::HeaderSet::Token}, "shipments");
//     }
//
// The request is built before the call and moved into the coroutine below, so the client function itself
// need not be a coroutine. (GCC 12 also fails to compile a brace-built request, with its initializer lists,
// inside a co_await expression: "array used as initializer".)

#include "app/models/json_body.h"
#include "app/services/bases/answer_reading.h"
#include "app/services/bases/request.h"
#include "app/services/bases/request_encoding.h"
#include "app/services/bases/response_family.h"
#include "platform/speed/speed_work.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace api {

/// Answers this long or longer are read on a worker thread: a list of tens of thousands of records takes
/// seconds to decode, and the window must not freeze meanwhile. Shorter ones are read at once.
inline constexpr qsizetype readAsideFrom = 256 * 1024;

/// Reads an answer like `respond`, on a worker thread when it is long; the caller resumes on its own thread.
template<typename T, typename ReadData>
QCoro::Task<ApiResponse<T>> respondAside(Family family, Exchange exchange, ReadData readData, bool alwaysUtf8)
{
    if (exchange.fault || exchange.answer.body.size() < readAsideFrom)
        co_return respond<T>(family, std::move(exchange), readData, alwaysUtf8);
    // respond never throws, and the records it makes share nothing with the caller's thread. The answer is
    // moved in, so that the parse is the last to hold its bytes; it lets go of them here once the records are
    // handed over (at ten thousand records, freeing them took 0.6 to 1.3 ms, which the caller no longer waits).
    QFuture<ApiResponse<T>> reading
        = QtConcurrent::run([family, exchange = std::move(exchange), readData = std::move(readData), alwaysUtf8](
                                QPromise<ApiResponse<T>> &promise) mutable {
              std::optional<JsonDocument> spent;
              promise.addResult(respond<T>(family, std::move(exchange), readData, alwaysUtf8, &spent));
              promise.finish();
          });
    ApiResponse<T> response = co_await reading;
    // What the decode of a long list (or of an answer refused) freed is returned to the system on a worker (at ten
    // thousand records, 6 to 35 ms), once this thread has handed the records on and its loop turns again, after the
    // paints they called for (posted events, which a timer's comes after; a call queued at once would come before
    // them): the trim holds each of glibc's arenas while it works, and started as the records were handed over, it
    // held up the window's own first use of them by 1.5 to 4 ms.
    if (!response.data || std::size_t(response.data->size()) >= speed::longListFrom)
        QTimer::singleShot(1, [] { QThreadPool::globalInstance()->start(speed::returnFreedMemory); });
    co_return response;
}

/// A GET of a list: the records under `key` of the answer, or the answer itself when `key` is null.
template<typename R>
QCoro::Task<ApiResponse<QList<R>>> fetchList(Request request, const char *key, Family family = Families::list)
{
    const bool alwaysUtf8 = request.answerAlwaysUtf8;
    Exchange answer = co_await exchange(std::move(request));
    co_return co_await respondAside<QList<R>>(family, std::move(answer), listUnder<R>(key), alwaysUtf8);
}

/// As fetchList, the records of the elements that did not change since the last read taken from `memo`, which
/// then holds this read's memo (none after a failure, or when the list was too short to be read by element).
template<typename R>
QCoro::Task<ApiResponse<QList<R>>> fetchList(
    Request request, const char *key, std::shared_ptr<ListMemoSlot<R>> memo, Family family = Families::list)
{
    const bool alwaysUtf8 = request.answerAlwaysUtf8;
    std::shared_ptr<const ListMemo<R>> previous = memo->last;
    auto next = std::make_shared<ListMemo<R>>();
    Exchange answer = co_await exchange(std::move(request));
    ApiResponse<QList<R>> response = co_await respondAside<QList<R>>(
        family, std::move(answer), listUnder<R>(key, std::move(previous), next), alwaysUtf8);
    if (response.data && !next->hashes.empty())
        memo->last = std::move(next);
    else
        memo->last.reset();
    co_return response;
}

/// A change that answers with one record under `key`.
template<typename R> QCoro::Task<ApiResponse<R>> sendForRecord(Request request, Family family, const char *key)
{
    const bool alwaysUtf8 = request.answerAlwaysUtf8;
    Exchange answer = co_await exchange(std::move(request));
    co_return respond<R>(family, std::move(answer), recordUnder<R>(key), alwaysUtf8);
}

/// A change whose answer gives no data (only, where the family says so, its "message").
inline QCoro::Task<ApiResponse<>> sendForMessage(Request request, Family family)
{
    const bool alwaysUtf8 = request.answerAlwaysUtf8;
    Exchange answer = co_await exchange(std::move(request));
    co_return respond<std::monostate>(family, std::move(answer), noData(), alwaysUtf8);
}

/// A JSON object body from key-value pairs, keys in the order given.
inline JsonBody jsonObject(std::initializer_list<std::pair<const char *, nlohmann::ordered_json>> members)
{
    JsonBody body {nlohmann::ordered_json::object()};
    for (const auto &[key, value] : members)
        body.value[key] = value;
    return body;
}

/// A JSON array of the objects built by a caller, in order.
inline nlohmann::ordered_json jsonArray(const QList<nlohmann::ordered_json> &elements)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto &element : elements)
        array.push_back(element);
    return array;
}

} // namespace api
