#pragma once
// The fake back end's data: named collections of JSON records with an integer "id", kept in memory and
// seeded from fixture files, with the steps the usual REST handlers need.

#include <QHash>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

/** In-memory collections of JSON objects ("articles", "shipments", ...), each an array in insertion order. */
class FakeStore
{
public:
    using Json = nlohmann::ordered_json;

    /** One read of the store, as a Recording notes it: the records of a collection whose key holds a value
        (the "shipment_lines" whose "shipment_id" is 12; a find is the records whose "id" is the one asked),
        or, for a source without a key, every record of the collection (value 0). A change of a record
        alters a read when the record holds the read's value before or after it. */
    struct Read
    {
        int source = 0; ///< collection and key, see collectionOf()
        qint64 value = 0;

        friend bool operator==(const Read &a, const Read &b) { return a.source == b.source && a.value == b.value; }
        friend bool operator<(const Read &a, const Read &b)
        {
            return a.source != b.source ? a.source < b.source : a.value < b.value;
        }
        friend size_t qHash(const Read &read, size_t seed = 0) { return qHashMulti(seed, read.source, read.value); }
    };

    /** A change of the store, told to the watchers once it is made. */
    struct Change
    {
        enum class Kind {
            Created, ///< one record added at the end
            Updated, ///< fields of one record overwritten
            Removed, ///< one record taken out; those after it move one place up
            Replaced, ///< the whole collection set or cleared
        };
        Kind kind = Kind::Replaced;
        QString collection;
        qsizetype position = -1; ///< of the record, before its removal; -1 when Replaced
        /** The reads whose records this change can alter (none listed when Replaced: every read of the
            collection is). */
        QList<Read> touched;
    };
    using Watcher = std::function<void(const Change &change)>;

    /** Notes each read made through the store into a list while it lives: what a view was made from. */
    class Recording
    {
    public:
        Recording(const FakeStore &store, QList<Read> &reads);
        ~Recording();
        Recording(const Recording &) = delete;
        Recording &operator=(const Recording &) = delete;

    private:
        const FakeStore &_store;
        QList<Read> *_previous;
    };

    FakeStore() = default;
    FakeStore(const FakeStore &) = delete;
    FakeStore &operator=(const FakeStore &) = delete;

    /** Replaces the collection with the array of objects in a fixture file (":/fake/articles.json").
        Throws std::runtime_error when the file is missing or is not an array of objects. */
    void seed(const QString &collection, const QString &fixturePath);
    /** Replaces the collection with these records (a JSON array of objects). */
    void set(const QString &collection, Json records);
    void clear();

    /** Every record of the collection, in order; an empty array for an unknown collection. */
    const Json &list(const QString &collection) const;
    /** The records for which the predicate holds, in order (the lines of one shipment, ...). */
    Json select(const QString &collection, const std::function<bool(const Json &record)> &predicate) const;
    /** The records whose `key` holds the integer `value`, as a number or as a text of digits, in order: the
        lines of one shipment among all lines. Found through an index of the collection made on first use and
        kept up to date by the changes that follow, so that a list of views costs one pass, not one pass per
        view. */
    Json where(const QString &collection, const char *key, qint64 value) const;
    std::optional<Json> find(const QString &collection, qint64 id) const;

    /** Moves at every change of the store: set, clear, create, a successful update or removal. What is made
        from the store alone can be kept while it stays the same. */
    quint64 generation() const { return _generation; }
    /** Calls the watcher after every change from now on, in the order the changes are made. */
    void watch(Watcher watcher);
    /** The collection a read's source is of. */
    QString collectionOf(int source) const;

    /** Adds a record with the next free id (one more than the highest) before the given fields, which keep
        their order; any "id" among them is ignored. Gives the stored record. */
    Json create(const QString &collection, const Json &fields);
    /** Overwrites the given fields of a record (the others and the id stay); nothing when there is none. */
    std::optional<Json> update(const QString &collection, qint64 id, const Json &fields);
    /** Removes a record; false when there was none. */
    bool remove(const QString &collection, qint64 id);

private:
    /** A collection's key that is read by value (with its index), or the collection as a whole (no key). */
    struct Source
    {
        QString collection;
        std::string key; // empty: the whole collection
        bool indexed = false;
        QHash<qint64, QList<qsizetype>> positions; // value → the positions of the records holding it, in order
    };

    const Json &records(const QString &collection) const;
    int sourceOf(const QString &collection, const std::string &key) const;
    const Source &indexed(int source) const;
    void noteRead(int source, qint64 value) const;
    std::optional<qsizetype> positionOf(const QString &collection, qint64 id) const;
    void changed(
        Change::Kind kind, const QString &collection, qsizetype position, const Json *before, const Json *after);
    void reindex(
        Change::Kind kind, const QString &collection, qsizetype position, const Json *before, const Json *after);

    QHash<QString, Json> _collections;
    quint64 _generation = 0;
    mutable QList<Source> _sources; // a source's number is its place here, and never changes
    mutable QHash<QString, int> _sourceNumbers; // "collection/key" → number
    mutable QHash<QString, QList<int>> _sourcesOf; // collection → its sources' numbers
    mutable QList<Read> *_recording = nullptr;
    QList<Watcher> _watchers;
};
