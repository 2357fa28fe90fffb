#pragma once
// What every list holder and per-record holder shares: the state a list answer gives, the state of the one
// record a per-record holder takes out of it, and the reloads a write starts once the server accepted it.

#include "app/models/api_response.h"
#include "app/providers/providers.h"
#include "app/services/bases/fault_texts.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

/** The state of a list holder: loading, the records in the server's order, or the failure's text. */
template<class Record> using ListState = state::AsyncValue<QList<Record>>;

/** The state of a per-record holder, the state of its list: loading, the failure's text, or the loaded
    list's answer about one id — the record, or none when the loaded list has no record with that id. */
template<class Record> using RecordState = state::AsyncValue<std::optional<Record>>;

/** The state a list answer gives: its list unchanged (never sorted, filtered or deduplicated), or its
    errorMessage. A success without a list throws, which the holder turns into the error state. */
template<class Record> ListState<Record> listState(ApiResponse<QList<Record>> response)
{
    if (response.errorMessage)
        return ListState<Record>::error(std::move(*response.errorMessage));
    if (!response.data)
        throw std::runtime_error("the answer holds no list");
    return ListState<Record>::data(std::move(*response.data));
}

/** The first record of the loaded list whose id is `id` (a record without an id never matches), or none
    when no record has it; loading and error are the list's own. */
template<class Record> RecordState<Record> firstWithId(const ListState<Record> &list, qint64 id)
{
    if (list.isLoading())
        return RecordState<Record>::loading();
    if (list.hasError())
        return RecordState<Record>::error(list.errorText());
    for (const Record &record : list.value())
        if (record.id == id)
            return RecordState<Record>::data(record);
    return RecordState<Record>::data(std::nullopt);
}

/** The holder of one record out of a list holder, in the list's state (see RecordState); recomputed on
    every change of the list. */
template<class Record> class RecordHolder : public state::DerivedHolder<RecordState<Record>>
{
public:
    template<class ListNotifier>
    RecordHolder(ListNotifier &list, qint64 id)
        : state::DerivedHolder<RecordState<Record>>(
            list, [id](const ListState<Record> &records) { return firstWithId(records, id); })
    { }
};

namespace reloads {

/** One reload a write starts: the load of one list holder, or nothing once that holder is gone (a test's
    scope ended). A plain lambda around the holder's load: it is not a coroutine, so nothing it captures
    dies while the load is awaited. */
using Reload = std::function<QCoro::Task<>()>;

namespace detail {
inline QCoro::Task<> nothing()
{
    co_return;
}

inline QCoro::Task<> awaitInOrder(std::vector<Reload> steps)
{
    for (Reload &step : steps) {
        try {
            co_await step();
        } catch (...) {
            // a load never throws; a fault here must not stop the reloads after it
        }
    }
}
} // namespace detail

template<class Notifier> Reload of(Notifier &holder)
{
    return [guard = QPointer<Notifier>(&holder)]() -> QCoro::Task<> {
        return guard ? guard->load() : detail::nothing();
    };
}

/** The load of the holder of type Notifier in `scope`, looked up (and made, when it is the first use) only
    when the reload starts, so that a refused write makes no holder; nothing once `owner` — the notifier
    whose write this follows, which the scope owns — is gone. */
template<class Notifier> Reload later(state::HolderBase &owner, state::Scope &scope)
{
    return [guard = QPointer<state::HolderBase>(&owner), &scope]() -> QCoro::Task<> {
        return guard ? scope.get<Notifier>().load() : detail::nothing();
    };
}

/** Starts every reload at once, in the order given, and awaits none. */
inline void startAll(const std::vector<Reload> &steps)
{
    for (const Reload &step : steps)
        step();
}

/** Starts the first reload and each next one when the one before has ended. The returned task may be
    dropped: the chain runs to its end all the same. */
inline QCoro::Task<> inSequence(std::vector<Reload> steps)
{
    return detail::awaitInOrder(std::move(steps));
}

} // namespace reloads

namespace writes {
/** The write's answer; a fault (client functions never throw) is a failure with its text. */
template<class T> QCoro::Task<ApiResponse<T>> answerOf(QCoro::Task<ApiResponse<T>> write)
{
    ApiResponse<T> response;
    try {
        response = co_await std::move(write);
    } catch (const std::exception &e) {
        response = ApiResponse<T>();
        response.errorMessage = api::faultDescription(e);
    } catch (...) {
        response = ApiResponse<T>();
        response.errorMessage = ApiTexts::connection;
    }
    co_return response;
}

/** What a write refused because the same write is running already answers: nothing was sent. */
inline const QString alreadyRunning = QStringLiteral("Enregistrement déjà en cours, veuillez patienter.");

namespace detail {
template<class T>
QCoro::Task<ApiResponse<T>> holdingKey(
    std::shared_ptr<QSet<QString>> keys, QString key, QCoro::Task<ApiResponse<T>> write)
{
    ApiResponse<T> response = co_await answerOf(std::move(write));
    keys->remove(key);
    co_return response;
}
} // namespace detail

/**
 * The writes of one holder that are running, each by a key naming what it writes (the cart's order, the check of
 * one order): a write whose key runs already is refused at once and sends nothing, so that a screen left while
 * its save runs and opened again cannot save the same thing twice. The key goes when the write has answered; by
 * then the reloads that follow a success have started, and the lists they reload no longer offer the same write.
 * The keys are shared with each running write, which may outlive the holder.
 */
class Running
{
public:
    /** Starts the write (`start()` gives its task) unless one of this key runs; then answers alreadyRunning. */
    template<class T> QCoro::Task<ApiResponse<T>> once(QString key, std::function<QCoro::Task<ApiResponse<T>>()> start)
    {
        if (_keys->contains(key))
            return refused<T>();
        QCoro::Task<ApiResponse<T>> write = start();
        _keys->insert(key);
        return detail::holdingKey<T>(_keys, std::move(key), std::move(write));
    }
    bool isRunning(const QString &key) const { return _keys->contains(key); }

private:
    template<class T> static QCoro::Task<ApiResponse<T>> refused()
    {
        ApiResponse<T> response;
        response.errorMessage = alreadyRunning;
        co_return response;
    }

    std::shared_ptr<QSet<QString>> _keys = std::make_shared<QSet<QString>>();
};
} // namespace writes

/** Awaits a write; once the server accepted it (no errorMessage), starts every reload at once in the order
    given, awaiting none, then returns the answer. Nothing is reloaded after a refusal. Never throws. The
    reloads belong to the write, not to whoever awaits it: they start even when nobody awaits the task. */
template<class T>
QCoro::Task<ApiResponse<T>> afterSuccess(QCoro::Task<ApiResponse<T>> write, std::vector<reloads::Reload> then)
{
    ApiResponse<T> response = co_await writes::answerOf(std::move(write));
    if (!response.errorMessage)
        reloads::startAll(then);
    co_return response;
}

/** As afterSuccess, but each reload starts when the one before has ended; the answer is returned at once,
    without waiting for the chain. */
template<class T>
QCoro::Task<ApiResponse<T>> afterSuccessChained(QCoro::Task<ApiResponse<T>> write, std::vector<reloads::Reload> then)
{
    ApiResponse<T> response = co_await writes::answerOf(std::move(write));
    if (!response.errorMessage)
        reloads::inSequence(std::move(then));
    co_return response;
}

/** As afterSuccessChained, but the answer is returned once the last reload has ended. */
template<class T>
QCoro::Task<ApiResponse<T>> afterSuccessReloaded(QCoro::Task<ApiResponse<T>> write, std::vector<reloads::Reload> then)
{
    ApiResponse<T> response = co_await writes::answerOf(std::move(write));
    if (!response.errorMessage)
        co_await reloads::inSequence(std::move(then));
    co_return response;
}
