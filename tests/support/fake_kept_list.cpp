/*
 * Keeps a list answer up to date by remaking the records that changed and copying the bytes of the
 * rest. Store changes arrive in follow(), which marks slots dirty or, when positions no longer
 * line up, resets everything. The work itself waits for answer(): it makes the dirty slots, then
 * join() lays all included elements into one block. Positions in _order match those in the
 * collection, and each holds a slot number that stays valid until a reset. Two blocks take turns,
 * since unchanged elements are copied out of the old answer while the new one is written.
 */
#include "support/fake_kept_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using Json = FakeStore::Json;

QByteArray dumped(const Json &json)
{
    return QByteArray::fromStdString(json.dump());
}

} // namespace

std::shared_ptr<FakeKeptList> FakeKeptList::create(FakeStore &store, FakeListAnswer answer)
{
    std::shared_ptr<FakeKeptList> list(new FakeKeptList(store, std::move(answer)));
    // The watcher holds the list weakly, so the store does not keep it alive, and a change after
    // the list is gone does nothing. The list itself refers to the store, which must outlive it.
    store.watch([weak = std::weak_ptr<FakeKeptList>(list)](const FakeStore::Change &change) {
        if (const auto list = weak.lock())
            list->follow(change);
    });
    return list;
}

FakeKeptList::FakeKeptList(FakeStore &store, FakeListAnswer answer) : _store(store), _definition(std::move(answer)) { }

QByteArray FakeKeptList::answerAnew() const
{
    Json list = Json::array();
    for (const Json &record : _store.list(_definition.collection)) {
        if (!_definition.includes || _definition.includes(record))
            list.push_back(_definition.view ? _definition.view(record) : record);
    }
    if (_definition.member.empty())
        return dumped(list);
    return dumped({{_definition.member, list}});
}

void FakeKeptList::prepare()
{
    // The returned array is dropped at once, so this call leaves no extra holder on the answer's
    // block.
    static_cast<void>(answer());
    // The room of the next answer, its pages touched now: the first answer after a change is joined into it.
    if (!_spare.isDetached() || _spare.capacity() < _whole.size()) {
        _spare = QByteArray();
        _spare.reserve(_whole.size() + _whole.size() / 16);
    }
    // Resizing to the full capacity lets the memset reach the extra sixteenth as well.
    _spare.resize(_spare.capacity());
    std::memset(_spare.data(), 0, std::size_t(_spare.size()));
}

QByteArray FakeKeptList::answer()
{
    const Json &records = _store.list(_definition.collection);
    // Every change is followed; a list that stood for another number of records would have missed one.
    if (_built && _order.size() != records.size())
        reset();
    if (!_built) {
        // Clears what an earlier build may have left, so slots are numbered from 0 again and match
        // the positions at first.
        reset();
        _order.reserve(records.size());
        for (std::size_t at = 0; at < records.size(); ++at) {
            _order.push_back(int(_elements.size()));
            _elements.emplace_back();
        }
        // New elements start dirty, so the count equals the number of records.
        _dirty = qsizetype(_order.size());
        _built = true;
    }
    // The count ends the loop early: with one dirty record at position 1 of 1000 it stops after
    // two steps, and with none it does not start.
    for (std::size_t at = 0; at < _order.size() && _dirty > 0; ++at) {
        if (_elements[std::size_t(_order[at])].dirty)
            make(_order[at], records[at]);
    }
    // Without a change the same block is handed out again. The caller shares it, which is why
    // join() checks for other holders before reusing one.
    if (!_joined)
        join();
    return _whole;
}

// Everything goes together, because offsets point into _whole and _readers names slots. Until the
// next answer, follow() ignores changes, as all will be made from the store anyway.
void FakeKeptList::reset()
{
    _built = false;
    _elements.clear();
    _order.clear();
    _readers.clear();
    _sourcesRead.clear();
    _dirty = 0;
    _joined = false;
    _whole.clear();
    _spare.clear();
}

void FakeKeptList::make(int slot, const Json &record)
{
    QList<FakeStore::Read> reads;
    bool included = false;
    QByteArray bytes;
    {
        // Reads are collected while this scope lasts, those of the filter included. If the filter
        // or the view throws, no element has been touched yet and the slot stays dirty.
        const FakeStore::Recording recording(_store, reads);
        included = !_definition.includes || _definition.includes(record);
        if (included)
            bytes = dumped(_definition.view ? _definition.view(record) : record);
    }
    // Sorted and without duplicates, as the binary searches here and in follow() need.
    std::sort(reads.begin(), reads.end());
    reads.erase(std::unique(reads.begin(), reads.end()), reads.end());

    Element &element = _elements[std::size_t(slot)];
    // A read the slot made before is listed already: a change to it found the slot through it.
    for (const FakeStore::Read &read : std::as_const(reads)) {
        if (!std::binary_search(element.reads.cbegin(), element.reads.cend(), read)) {
            _readers[read].append(slot);
            // Sources are not removed before a reset. An outdated one can cause a needless reset,
            // never a missed change.
            _sourcesRead.insert(read.source);
        }
    }
    // Replaced after the loop, which compares with the earlier reads.
    element.reads = std::move(reads);
    element.made = std::move(bytes);
    element.fresh = true;
    element.included = included;
    element.dirty = false;
    // Holds because answer() calls this for dirty slots alone.
    --_dirty;
    _joined = false;
}

void FakeKeptList::markDirty(int slot)
{
    Element &element = _elements[std::size_t(slot)];
    // A slot is counted once however many changes hit it; counting it twice would keep _dirty
    // above zero for good.
    if (element.dirty || !element.alive)
        return;
    element.dirty = true;
    ++_dirty;
}

void FakeKeptList::follow(const FakeStore::Change &change)
{
    if (!_built)
        return;
    using Kind = FakeStore::Change::Kind;
    // A replaced collection gives no single position to follow, so the list starts over if it
    // shows that collection or has read from it.
    if (change.kind == Kind::Replaced) {
        const bool read = change.collection == _definition.collection
            || std::any_of(_sourcesRead.cbegin(), _sourcesRead.cend(),
                [&](int source) { return _store.collectionOf(source) == change.collection; });
        if (read)
            reset();
        return;
    }
    if (change.collection == _definition.collection) {
        const auto at = std::size_t(change.position);
        switch (change.kind) {
        case Kind::Created:
            // A new record is expected at the end: with three records, at position 3. Anything
            // else means the order is out of step.
            if (at != _order.size()) {
                reset();
                return;
            }
            // Slot and position part ways after a removal: take the first of three away and _order
            // is 1, 2; the next record gets slot 3 at position 2.
            _order.push_back(int(_elements.size()));
            _elements.emplace_back();
            ++_dirty;
            break;
        case Kind::Updated:
            if (at >= _order.size()) {
                reset();
                return;
            }
            markDirty(_order[at]);
            break;
        case Kind::Removed: {
            if (at >= _order.size()) {
                reset();
                return;
            }
            Element &element = _elements[std::size_t(_order[at])];
            // Checked before the element is overwritten, which would lose the flag.
            if (element.dirty)
                --_dirty;
            element = Element {};
            // A default element is dirty and alive, so both flags are cleared by hand. Its entries
            // in _readers stay until a later change meets them.
            element.dirty = false;
            element.alive = false;
            _order.erase(_order.begin() + std::ptrdiff_t(at));
            // No element is remade after a removal, so the join has to be asked for here.
            _joined = false;
            break;
        }
        case Kind::Replaced:
            break;
        }
    }
    for (const FakeStore::Read &read : change.touched) {
        const auto found = _readers.find(read);
        if (found == _readers.end())
            continue;
        QList<int> &slots = *found;
        // Slots that no longer make this read (gone, or made from other records since) leave the list here.
        slots.removeIf([&](int slot) {
            const Element &element = _elements[std::size_t(slot)];
            if (!element.alive || !std::binary_search(element.reads.cbegin(), element.reads.cend(), read))
                return true;
            markDirty(slot);
            return false;
        });
        if (slots.isEmpty())
            _readers.erase(found);
    }
}

// The answer is joined into the room of the one before it, once no answer in flight holds that room: on this
// machine a fresh block of 17 MB costs more in page faults (60–90 ms) than the copy of every element (2 ms).
void FakeKeptList::join()
{
    // The member's name is serialised as JSON too, which escapes it where needed.
    const QByteArray opening
        = _definition.member.empty() ? QByteArray("[") : "{" + dumped(Json(_definition.member)) + ":[";
    const QByteArray closing = _definition.member.empty() ? QByteArray("]") : QByteArray("]}");
    qsizetype length = opening.size() + closing.size();
    qsizetype included = 0;
    for (const int slot : _order) {
        const Element &element = _elements[std::size_t(slot)];
        if (element.included) {
            length += element.fresh ? element.made.size() : element.length;
            ++included;
        }
    }
    // One comma between neighbours: two for three elements, and none, not minus one, for an empty
    // list.
    length += std::max<qsizetype>(included - 1, 0);

    QByteArray whole = std::exchange(_spare, QByteArray());
    // A block still shared with an answer handed out is left to its holder.
    if (!whole.isDetached() || whole.capacity() < length) {
        whole = QByteArray();
        whole.reserve(length + length / 16); // room for a few more records before the next fresh block
    }
    whole.resize(length);
    char *const start = whole.data();
    char *out = start;
    const auto put = [&out](const char *bytes, qsizetype count) {
        std::memcpy(out, bytes, std::size_t(count));
        out += count;
    };
    put(opening.constData(), opening.size());
    bool first = true;
    for (const int slot : _order) {
        Element &element = _elements[std::size_t(slot)];
        if (!element.included)
            continue;
        if (!first)
            *out++ = ',';
        first = false;
        const qsizetype offset = out - start;
        if (element.fresh) {
            put(element.made.constData(), element.made.size());
            element.length = element.made.size();
            element.made = QByteArray();
            element.fresh = false;
        } else {
            // Copied from the previous answer at the previous offset, so the new offset may be
            // stored only afterwards.
            put(_whole.constData() + element.offset, element.length);
        }
        // After the 14 bytes of {"customers":[ a first element of 20 bytes has offset 14 and the
        // next, past the comma, 35.
        element.offset = offset;
    }
    put(closing.constData(), closing.size());
    // The copies above check no bounds, so the length computed first must match to the byte.
    Q_ASSERT(out - start == length);
    // The old answer becomes the spare only now that nothing more is copied from it.
    _spare = std::exchange(_whole, std::move(whole));
    _joined = true;
}
