#include "support/fake_store.h"

#include "support/fake_resource_helpers.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace {

bool hasId(const FakeStore::Json &record, qint64 id)
{
    const auto found = record.find("id");
    return found != record.end() && found->is_number_integer() && found->get<qint64>() == id;
}

} // namespace

void FakeStore::changed()
{
    ++_generation;
    _indexes.clear();
}

void FakeStore::seed(const QString &collection, const QString &fixturePath)
{
    QFile file(fixturePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fake back end: cannot read fixture " + fixturePath.toStdString());
    const QByteArray text = file.readAll();
    Json records = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!records.is_array())
        throw std::runtime_error("fake back end: fixture " + fixturePath.toStdString() + " is not a JSON array");
    set(collection, std::move(records));
}

void FakeStore::set(const QString &collection, Json records)
{
    if (!records.is_array())
        throw std::invalid_argument("fake back end: a collection is a JSON array");
    for (const Json &record : records) {
        if (!record.is_object())
            throw std::invalid_argument("fake back end: a record is a JSON object");
    }
    _collections.insert(collection, std::move(records));
    changed();
}

void FakeStore::clear()
{
    _collections.clear();
    changed();
}

const FakeStore::Json &FakeStore::list(const QString &collection) const
{
    static const Json empty = Json::array();
    const auto found = _collections.constFind(collection);
    return found == _collections.constEnd() ? empty : *found;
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

FakeStore::Json FakeStore::where(const QString &collection, const char *key, qint64 value) const
{
    const Json &records = list(collection);
    const QString name = collection + u'/' + QString::fromLatin1(key);
    auto index = _indexes.find(name);
    if (index == _indexes.end()) {
        QHash<qint64, QList<qsizetype>> positions;
        for (qsizetype at = 0; at < qsizetype(records.size()); ++at) {
            const Json &record = records[std::size_t(at)];
            const auto found = record.find(key);
            if (found == record.end())
                continue;
            if (const std::optional<qint64> held = FakeResources::integer(*found))
                positions[*held].append(at);
        }
        index = _indexes.insert(name, std::move(positions));
    }
    Json selected = Json::array();
    for (const qsizetype at : index->value(value))
        selected.push_back(records[std::size_t(at)]);
    return selected;
}

std::optional<FakeStore::Json> FakeStore::find(const QString &collection, qint64 id) const
{
    for (const Json &record : where(collection, "id", id)) {
        if (hasId(record, id))
            return record;
    }
    return std::nullopt;
}

FakeStore::Json FakeStore::create(const QString &collection, const Json &fields)
{
    Json &records = _collections[collection];
    if (records.is_null())
        records = Json::array();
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
    changed();
    return record;
}

std::optional<FakeStore::Json> FakeStore::update(const QString &collection, qint64 id, const Json &fields)
{
    Json *record = findRecord(collection, id);
    if (!record)
        return std::nullopt;
    if (fields.is_object()) {
        for (const auto &[key, value] : fields.items()) {
            if (key != "id")
                (*record)[key] = value;
        }
    }
    changed();
    return *record;
}

bool FakeStore::remove(const QString &collection, qint64 id)
{
    const auto found = _collections.find(collection);
    if (found == _collections.end())
        return false;
    Json &records = *found;
    for (auto record = records.begin(); record != records.end(); ++record) {
        if (hasId(*record, id)) {
            records.erase(record);
            changed();
            return true;
        }
    }
    return false;
}

FakeStore::Json *FakeStore::findRecord(const QString &collection, qint64 id)
{
    const auto found = _collections.find(collection);
    if (found == _collections.end())
        return nullptr;
    for (Json &record : *found) {
        if (hasId(record, id))
            return &record;
    }
    return nullptr;
}
