#pragma once
// The long list of a long answer (its shipments, its transactions): read one element at a time, in parts on
// several threads at once, and, on a reload, taking again the records of the elements whose text did not change.
// The one header the services read a long answer through, the reading while it arrives (arrival.h) included.

#include "app/models/json/arrival.h"
#include "app/models/json/document.h"

#include <QList>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

/**
 * An element of a long list, checked as it is read, is not valid, or not as its parser goes: the whole text is
 * to be parsed again, and that parse decides (see readValidated).
 */
class JsonElementRefused : public std::runtime_error
{
public:
    JsonElementRefused() : std::runtime_error("an element of the long list is to be read from the whole text") { }
};

/**
 * Reads `document` with `read(root)`, as one read of a text checked whole: its long list's elements are checked
 * as they are read, and the others after `read`, whether it returned or threw. When one is not valid, the text
 * parsed whole decides: `document` becomes that parse (or its JsonSyntaxFault is thrown), and `read` runs again
 * on it, from the start.
 */
template<class Read> void readValidated(JsonDocument &document, Read &&read)
{
    try {
        try {
            read(document.root());
        } catch (...) {
            document.checkElements();
            throw;
        }
        document.checkElements();
    } catch (const JsonElementRefused &) {
        document = document.wholeAgain();
        read(document.root());
    }
}

/**
 * A long list read one element at a time is read in parts by a few threads at once, each taking the next part
 * not yet taken: its elements are parsed one by one already, so that parts share nothing but the text.
 */
class JsonListParts
{
public:
    /// What reads one part: its index, its elements [begin, end), and the index of its first element.
    using Reader
        = std::function<void(std::size_t part, JsonArrayIterator begin, JsonArrayIterator end, std::size_t first)>;

    /// How many parts the elements of `array` are read in: one, unless it is a long list read one element at a time.
    static std::size_t count(const JsonValue &array);
    /// Runs `read` on each of `parts` parts, on the caller's thread and a few others at once, each part once, and
    /// waits for all; `read` must not throw. The records nested in each element are counted from the caller's depth.
    static void read(const JsonValue &array, std::size_t parts, const Reader &read);
};

/**
 * The records of a long list as last read, each with the hash of the element's text it was read from: the
 * next read of the same list takes the record of an element whose text did not change instead of reading it
 * again, so that the two lists share what they hold (a record is made from its element's text alone).
 */
template<class R> struct ListMemo
{
    // Only a read that gave every record fills one: each hash is of a text that was found valid, parsed then or
    // the same as one of the memo before.
    QList<R> records;
    std::vector<JsonElementHash> hashes; ///< of records[i]; empty when the list was not read by element
};

namespace detail {

/// The capacity, in records of `size` bytes, to reserve for a long list of `count` records, and the advice its
/// buffer is given before they are made in it (see speed::longBufferCapacity and speed::adviseHugePages).
qsizetype longListCapacity(qsizetype count, std::size_t size);
void adviseLongList(void *records, std::size_t length);

/// The records of a memo by the hash of their text, for the lookups of one read: the hashes' first words with
/// their positions, sorted (a sixth of what a hash table of them takes).
template<class R> class MemoIndex
{
public:
    explicit MemoIndex(const ListMemo<R> *memo) : _memo(memo)
    {
        if (!memo || memo->hashes.size() != std::size_t(memo->records.size()))
            return;
        _positions.reserve(memo->hashes.size());
        for (std::size_t i = 0; i < memo->hashes.size(); ++i)
            _positions.emplace_back(memo->hashes[i].first, i);
        std::sort(_positions.begin(), _positions.end());
    }

    /// The record read from the same text before, or null.
    const R *find(const JsonElementHash &hash) const
    {
        auto at = std::lower_bound(
            _positions.begin(), _positions.end(), std::pair<std::uint64_t, std::size_t>(hash.first, 0));
        for (; at != _positions.end() && at->first == hash.first; ++at)
            if (_memo->hashes[at->second] == hash)
                return &_memo->records.at(qsizetype(at->second));
        return nullptr;
    }

private:
    const ListMemo<R> *_memo;
    std::vector<std::pair<std::uint64_t, std::size_t>> _positions;
};

} // namespace detail

/**
 * The records of the JSON array `array`, `read(element, index)` making each, in the array's order. The first
 * exception thrown by `read`, in that order, is thrown: no record is given when one element fails. A long list
 * read one element at a time is read on several threads at once.
 *
 * With `previous`, the memo of the same list's last read, an element whose text is the same as one read then
 * gives that record again, unread; with `next`, the memo of this read is filled (its records are the list
 * returned). An answer is refused as before: the reader checks the elements not read afterwards (checkElements,
 * readValidated), and an element whose text is one of the memo's is as valid as the answer it came in, and is not
 * parsed again (at ten thousand shipments, that check of the unchanged elements took 1 to 5 ms after the last byte).
 */
template<class R, class Read>
QList<R> readEach(const JsonValue &array, Read read, const ListMemo<R> *previous = nullptr, ListMemo<R> *next = nullptr)
{
    const std::size_t parts = JsonListParts::count(array);
    const qsizetype count = qsizetype(array.arraySize());
    if (next)
        *next = ListMemo<R>();
    std::vector<JsonElementHash> hashes(previous || next ? std::size_t(count) : 0);
    // A long list whose every element has the text it had at the last read, in the same order, is that read's
    // list again, shared whole: no record is copied, no buffer is made for them.
    bool hashedAhead = false;
    if (parts > 1 && previous && previous->hashes.size() == std::size_t(count) && previous->records.size() == count) {
        std::atomic<bool> hashedAll {true};
        JsonListParts::read(
            array, parts, [&](std::size_t, JsonArrayIterator at, JsonArrayIterator end, std::size_t index) {
                for (; at != end; ++at, ++index) {
                    if (const std::optional<JsonElementHash> hash = at.elementHash()) {
                        hashes[index] = *hash;
                        if (*hash == previous->hashes[index])
                            at.markValid();
                    } else {
                        hashedAll = false;
                    }
                }
            });
        hashedAhead = hashedAll;
        if (hashedAhead && hashes == previous->hashes) {
            if (next) {
                next->hashes = std::move(hashes);
                next->records = previous->records;
            }
            return previous->records;
        }
    }
    const detail::MemoIndex<R> earlier(previous);
    std::atomic<bool> hashed {true};
    // One element's record: the one read from the same text before, else read now.
    const auto take = [&](const JsonArrayIterator &at, std::size_t index) -> R {
        const std::optional<JsonElementHash> hash
            = hashedAhead ? std::optional(hashes[index]) : (previous || next ? at.elementHash() : std::nullopt);
        if (next) {
            if (hash)
                hashes[index] = *hash;
            else
                hashed = false;
        }
        if (const R *same = hash ? earlier.find(*hash) : nullptr) {
            at.markValid();
            return *same;
        }
        return read(*at, qsizetype(index));
    };
    QList<R> records;
    if (parts <= 1) {
        records.reserve(count);
        std::size_t index = 0;
        for (auto at = array.begin(), end = array.end(); at != end; ++at, ++index)
            records.append(take(at, index));
    } else {
        // The whole list made first, each part then writing its records into their places: no part keeps a list
        // of its own to be joined.
        records.reserve(detail::longListCapacity(count, sizeof(R)));
        detail::adviseLongList(records.data(), std::size_t(count) * sizeof(R));
        records.resize(count);
        R *const places = records.data();
        std::vector<std::exception_ptr> faults(parts);
        // The earliest part that failed: the parts after it stop, since the answer is refused with its fault.
        std::atomic<std::size_t> firstFault {parts};
        JsonListParts::read(
            array, parts, [&](std::size_t part, JsonArrayIterator at, JsonArrayIterator end, std::size_t index) {
                try {
                    for (; at != end; ++at, ++index) {
                        if (firstFault.load(std::memory_order_relaxed) < part)
                            return;
                        places[index] = take(at, index);
                    }
                } catch (...) {
                    faults[part] = std::current_exception();
                    std::size_t seen = firstFault.load();
                    while (part < seen && !firstFault.compare_exchange_weak(seen, part)) { }
                }
            });
        if (firstFault.load() < parts)
            std::rethrow_exception(faults[firstFault.load()]);
    }
    if (next && hashed) {
        next->hashes = std::move(hashes);
        next->records = records;
    }
    return records;
}
