#pragma once
// What every list holder and per-record holder shares: the state a list answer gives, and the one record
// a per-record holder takes out of that state.

#include "app/models/api_response.h"
#include "app/providers/providers.h"

#include <QList>

#include <stdexcept>
#include <utility>

/** The state of a list holder: loading, the records in the server's order, or the failure's text. */
template<class Record> using ListState = state::AsyncValue<QList<Record>>;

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

/** The first record of the list whose id is `id` (a record without an id never matches); the empty
    record, every field none, while the list loads, after a failed load and when no record has that id. */
template<class Record> Record firstWithId(const ListState<Record> &list, qint64 id)
{
    if (const QList<Record> *records = list.valueOrNull())
        for (const Record &record : *records)
            if (record.id == id)
                return record;
    return Record();
}
