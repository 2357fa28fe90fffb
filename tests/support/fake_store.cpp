/*
 * Keeps named JSON collections in memory and answers reads by key from indexes built on first use.
 * Every mutation alters its collection first and then calls changed(), which moves the generation,
 * brings the built indexes in line and tells the watchers which reads were touched. While a
 * Recording lives, the public reads are noted under the same source numbers that changes report,
 * so a noted read can be matched against a later change.
 */
#include "support/fake_store.h"

#include "support/fake_resource_helpers.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace {

// Stricter than the index, which also takes digits in a text: a record whose "id" is the text "7"
// is listed there under 7, but does not have the id 7 here.
bool hasId(const FakeStore::Json &record, qint64 id)
{
    const auto found = record.find("id");
    return found != record.end() && found->is_number_integer() && found->get<qint64>() == id;
}

/// The integer a record holds under a key, as where() reads it.
std::optional<qint64> heldUnder(const FakeStore::Json *record, const std::string &key)
{
    // A null record stands for the missing side of a change: before a creation, or after a
    // removal.
    if (!record)
        return std::nullopt;
    const auto found = record->find(key);
    return found == record->end() ? std::nullopt : FakeResources::integer(*found);
}

} // namespace

// Remembers the list in use before it, so recordings can nest: reads go to the innermost list
// alone, and the outer one resumes when the inner ends. They must therefore end in the reverse
// order of their start, and the list must outlive its Recording.
FakeStore::Recording::Recording(const FakeStore &store, QList<Read> &reads) : _store(store), _previous(store._recording)
{
    _store._recording = &reads;
}

FakeStore::Recording::~Recording()
{
    _store._recording = _previous;
}

void FakeStore::seed(const QString &collection, const QString &fixturePath)
{
    QFile file(fixturePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fake back end: cannot read fixture " + fixturePath.toStdString());
    const QByteArray text = file.readAll();
    // With exceptions turned off, malformed text parses to a discarded value, which is no array
    // and so ends in the same error below.
    Json records = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!records.is_array())
        throw std::runtime_error("fake back end: fixture " + fixturePath.toStdString() + " is not a JSON array");
    set(collection, std::move(records));
}

void FakeStore::set(const QString &collection, Json records)
{
    if (!records.is_array())
        throw std::invalid_argument("fake back end: a collection is a JSON array");
    // All records are checked before the insertion, so a bad one leaves the old collection as it
    // was.
    for (const Json &record : records) {
        if (!record.is_object())
            throw std::invalid_argument("fake back end: a record is a JSON object");
    }
    _collections.insert(collection, std::move(records));
    changed(Change::Kind::Replaced, collection, -1, nullptr, nullptr);
}

void FakeStore::clear()
{
    // The names are taken first because the watchers are told of each collection after all of them
    // are gone.
    const QStringList collections = _collections.keys();
    _collections.clear();
    // Moves the generation even when the store held nothing; each changed() below moves it once
    // more.
    ++_generation;
    for (const QString &collection : collections)
        changed(Change::Kind::Replaced, collection, -1, nullptr, nullptr);
}

const FakeStore::Json &FakeStore::records(const QString &collection) const
{
    // Static, so that the reference given for an unknown collection stays valid after the return.
    static const Json empty = Json::array();
    const auto found = _collections.constFind(collection);
    return found == _collections.constEnd() ? empty : *found;
}

const FakeStore::Json &FakeStore::list(const QString &collection) const
{
    if (_recording)
        noteRead(sourceOf(collection, {}), 0);
    return records(collection);
}

FakeStore::Json FakeStore::select(const QString &collection, const std::function<bool(const Json &)> &predicate) const
{
    Json selected = Json::array();
    for (const Json &record : list(collection)) {
        if (predicate(record))
            selected.push_back(record);
    }
    return selected;
}

// Gives a collection and key their number, registering the pair on first use. The number is the
// place in _sources, which only grows, so numbers kept in recorded reads stay good.
int FakeStore::sourceOf(const QString &collection, const std::string &key) const
{
    const QString name = collection + u'/' + QString::fromStdString(key);
    if (const auto found = _sourceNumbers.constFind(name); found != _sourceNumbers.constEnd())
        return *found;
    const int number = int(_sources.size());
    _sources.append({collection, key, false, {}});
    _sourceNumbers.insert(name, number);
    _sourcesOf[collection].append(number);
    return number;
}

// Builds the index in one pass if it is not there yet. Records without an integer under the key
// are left out, and positions are appended in ascending order, which reindex() relies on.
const FakeStore::Source &FakeStore::indexed(int number) const
{
    Source &source = _sources[number];
    if (source.indexed)
        return source;
    source.positions.clear();
    const Json &all = records(source.collection);
    for (qsizetype at = 0; at < qsizetype(all.size()); ++at) {
        if (const std::optional<qint64> held = heldUnder(&all[std::size_t(at)], source.key))
            source.positions[*held].append(at);
    }
    source.indexed = true;
    return source;
}

void FakeStore::noteRead(int source, qint64 value) const
{
    if (_recording)
        _recording->append({source, value});
}

FakeStore::Json FakeStore::where(const QString &collection, const char *key, qint64 value) const
{
    const int source = sourceOf(collection, key);
    // Noted even when nothing matches: a record created later with this value then still counts as
    // touching the read.
    noteRead(source, value);
    const Json &all = records(collection);
    Json selected = Json::array();
    for (const qsizetype at : indexed(source).positions.value(value))
        selected.push_back(all[std::size_t(at)]);
    return selected;
}

std::optional<FakeStore::Json> FakeStore::find(const QString &collection, qint64 id) const
{
    // Goes through where(), so the lookup is noted as a read of "id". Of several records with the
    // same id, the first is given.
    for (const Json &record : where(collection, "id", id)) {
        if (hasId(record, id))
            return record;
    }
    return std::nullopt;
}

void FakeStore::watch(Watcher watcher)
{
    _watchers.append(std::move(watcher));
}

QString FakeStore::collectionOf(int source) const
{
    return source >= 0 && source < _sources.size() ? _sources.at(source).collection : QString();
}

// The lookup of find() without noting a read, since update() and remove() do not make a view.
std::optional<qsizetype> FakeStore::positionOf(const QString &collection, qint64 id) const
{
    const Json &all = records(collection);
    for (const qsizetype at : indexed(sourceOf(collection, "id")).positions.value(id)) {
        if (hasId(all[std::size_t(at)], id))
            return at;
    }
    return std::nullopt;
}

FakeStore::Json FakeStore::create(const QString &collection, const Json &fields)
{
    // An unknown name gets a null value here, which is then made an empty array: creating a record
    // also creates its collection.
    Json &records = _collections[collection];
    if (records.is_null())
        records = Json::array();
    // Ids 3 and 7 give 8, and an empty collection starts at 1. As the highest is looked up anew
    // each time, removing 7 makes 4 the next id.
    qint64 highest = 0;
    for (const Json &record : records) {
        const auto id = record.find("id");
        if (id != record.end() && id->is_number_integer())
            highest = std::max(highest, id->get<qint64>());
    }
    Json record = {{"id", highest + 1}};
    if (fields.is_object()) {
        for (const auto &[key, value] : fields.items()) {
            if (key != "id")
                record[key] = value;
        }
    }
    records.push_back(record);
    changed(Change::Kind::Created, collection, qsizetype(records.size()) - 1, nullptr, &records.back());
    return record;
}

std::optional<FakeStore::Json> FakeStore::update(const QString &collection, qint64 id, const Json &fields)
{
    // Looked up before the collection is accessed by operator[], which would otherwise add an
    // entry for an unknown name.
    const std::optional<qsizetype> at = positionOf(collection, id);
    if (!at)
        return std::nullopt;
    Json &record = _collections[collection][std::size_t(*at)];
    // A full copy, because the record is overwritten in place and the indexes need the value it
    // was filed under.
    const Json before = record;
    if (fields.is_object()) {
        for (const auto &[key, value] : fields.items()) {
            if (key != "id")
                record[key] = value;
        }
    }
    changed(Change::Kind::Updated, collection, *at, &before, &record);
    return record;
}

bool FakeStore::remove(const QString &collection, qint64 id)
{
    const std::optional<qsizetype> at = positionOf(collection, id);
    if (!at)
        return false;
    Json &records = _collections[collection];
    // Kept past the erase: its old values tell which index entries and reads the removal concerns.
    const Json before = std::move(records[std::size_t(*at)]);
    records.erase(records.begin() + std::ptrdiff_t(*at));
    changed(Change::Kind::Removed, collection, *at, &before, nullptr);
    return true;
}

// The indexes are brought up to date before the watchers run, so a watcher that reads the store
// sees the state after the change.
void FakeStore::changed(
    Change::Kind kind, const QString &collection, qsizetype position, const Json *before, const Json *after)
{
    ++_generation;
    reindex(kind, collection, position, before, after);
    if (_watchers.isEmpty())
        return;
    Change change {kind, collection, position, {}};
    if (kind != Change::Kind::Replaced) {
        for (const int number : _sourcesOf.value(collection)) {
            const Source &source = _sources.at(number);
            if (source.key.empty()) {
                change.touched.append({number, 0});
                continue;
            }
            // Both sides count: a line moved from shipment 12 to 15 touches the reads of 12 and of
            // 15. If the value stayed the same, the read is listed twice.
            for (const Json *record : {before, after}) {
                if (const std::optional<qint64> held = heldUnder(record, source.key))
                    change.touched.append({number, *held});
            }
        }
    }
    for (const Watcher &watcher : std::as_const(_watchers))
        watcher(change);
}

// The indexes of the collection follow the change rather than being made again: after one change to a long
// collection, the next views need not pass over all of it.
void FakeStore::reindex(
    Change::Kind kind, const QString &collection, qsizetype position, const Json *before, const Json *after)
{
    for (const int number : _sourcesOf.value(collection)) {
        Source &source = _sources[number];
        // Nothing to follow yet: indexed() will build it from the records as they are then.
        if (!source.indexed)
            continue;
        const std::optional<qint64> was = heldUnder(before, source.key);
        const std::optional<qint64> is = heldUnder(after, source.key);
        switch (kind) {
        case Change::Kind::Replaced:
            source.indexed = false;
            source.positions.clear();
            break;
        case Change::Kind::Created:
            // A new record has the highest position, so appending keeps the order.
            if (is)
                source.positions[*is].append(position);
            break;
        case Change::Kind::Updated:
            if (was == is)
                break;
            if (was) {
                QList<qsizetype> &held = source.positions[*was];
                held.removeOne(position);
                if (held.isEmpty())
                    source.positions.remove(*was);
            }
            if (is) {
                QList<qsizetype> &held = source.positions[*is];
                // Inserted in order, so that where() keeps giving records in collection order:
                // position 4 put into [1, 6] makes [1, 4, 6].
                held.insert(std::lower_bound(held.begin(), held.end(), position), position);
            }
            break;
        case Change::Kind::Removed:
            if (was) {
                QList<qsizetype> &held = source.positions[*was];
                held.removeOne(position);
                if (held.isEmpty())
                    source.positions.remove(*was);
            }
            // Every later record has moved up, whatever its value, so all lists are adjusted:
            // removing position 2 turns [0, 2, 5] into [0, 5] and then [0, 4].
            for (QList<qsizetype> &held : source.positions) {
                for (qsizetype &at : held) {
                    if (at > position)
                        --at;
                }
            }
            break;
        }
    }
}
