#pragma once
// The fake back end's data: named collections of JSON records with an integer "id", kept in memory and
// seeded from fixture files, with the steps the usual REST handlers need.

#include <QHash>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

/** In-memory collections of JSON objects ("articles", "shipments", ...), each an array in insertion order. */
class FakeStore
{
public:
    using Json = nlohmann::ordered_json;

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
        dropped at the next change, so that a list of views costs one pass, not one pass per view. */
    Json where(const QString &collection, const char *key, qint64 value) const;
    std::optional<Json> find(const QString &collection, qint64 id) const;

    /** Moves at every change of the store: set, clear, create, a successful update or removal. What is made
        from the store alone can be kept while it stays the same. */
    quint64 generation() const { return _generation; }

    /** Adds a record with the next free id (one more than the highest) before the given fields, which keep
        their order; any "id" among them is ignored. Gives the stored record. */
    Json create(const QString &collection, const Json &fields);
    /** Overwrites the given fields of a record (the others and the id stay); nothing when there is none. */
    std::optional<Json> update(const QString &collection, qint64 id, const Json &fields);
    /** Removes a record; false when there was none. */
    bool remove(const QString &collection, qint64 id);

private:
    Json *findRecord(const QString &collection, qint64 id);
    void changed();

    QHash<QString, Json> _collections;
    quint64 _generation = 0;
    // "collection/key" → value → the positions of the records holding it, in order; valid for _generation.
    mutable QHash<QString, QHash<qint64, QList<qsizetype>>> _indexes;

};
