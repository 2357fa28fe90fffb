#include "app/models/json/interning.h"

#include "app/models/json/document_access.h"

#include <simdjson.h>

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace json {

thread_local int recordNesting = 0;

void Hasher::bytes(std::string_view bytes)
{
    word(bytes.size());
    const char *at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, at, 8);
        word(chunk);
    }
    if (left > 0) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, at, left);
        word(chunk);
    }
}

namespace {

/**
 * The short texts already made by one reading thread while it reads a long list: a text that repeats from
 * record to record (a status, a date, a currency, a customer's name) is made once and shared by every record
 * that holds it, instead of taking its own block of memory each time. The pool lives as long as the reading.
 */
class TextPool
{
public:
    /// Texts longer than this are mostly unique (notes, times of day): they are made each time.
    static constexpr std::size_t longest = 64;

    QString text(std::string_view bytes)
    {
        if (bytes.size() > longest)
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        const std::uint64_t hash = hashOf(bytes);
        if (_slots.empty())
            _slots.resize(firstSlots);
        std::size_t at = std::size_t(hash) & (_slots.size() - 1);
        for (;; at = (at + 1) & (_slots.size() - 1)) {
            Slot &slot = _slots[at];
            if (slot.text.isNull())
                break;
            if (slot.hash == hash && slot.length == bytes.size()
                && std::memcmp(_bytes.data() + slot.offset, bytes.data(), bytes.size()) == 0)
                return slot.text;
        }
        QString made = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (made.isNull() || _used >= mostTexts)
            return made;
        if (2 * (_used + 1) > _slots.size()) {
            grow();
            at = std::size_t(hash) & (_slots.size() - 1);
            while (!_slots[at].text.isNull())
                at = (at + 1) & (_slots.size() - 1);
        }
        _slots[at] = Slot {hash, std::uint32_t(_bytes.size()), std::uint32_t(bytes.size()), made};
        _bytes.append(bytes);
        ++_used;
        return made;
    }

private:
    static constexpr std::size_t firstSlots = 256;
    /// Enough for the texts that repeat; past it, what is new is made each time.
    static constexpr std::size_t mostTexts = std::size_t(1) << 13;

    struct Slot
    {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        QString text; ///< null in a free slot (a null text is never kept)
    };

    static std::uint64_t hashOf(std::string_view bytes)
    {
        Hasher hasher;
        hasher.bytes(bytes);
        return hasher.hash().first;
    }

    void grow()
    {
        std::vector<Slot> old(_slots.size() * 2);
        old.swap(_slots);
        for (Slot &slot : old) {
            if (slot.text.isNull())
                continue;
            std::size_t at = std::size_t(slot.hash) & (_slots.size() - 1);
            while (!_slots[at].text.isNull())
                at = (at + 1) & (_slots.size() - 1);
            _slots[at] = std::move(slot);
        }
    }

    std::vector<Slot> _slots;
    std::string _bytes;
    std::size_t _used = 0;
};

/**
 * The nested records already made by one reading thread while it reads a long list, by the hash of the value
 * each was made from: a record nested in many elements (a line's article, a shipment's driver) is made once
 * and shared, as a nested record is by the copies of what holds it. A record is made from its value alone,
 * so the same value makes the same record.
 */
class NestedPool
{
public:
    /// The record of kind `type` made from the value of `hash` at nesting depth `depth` (a record made deeper
    /// may fail where the same value higher up does not), or null.
    std::shared_ptr<const void> find(const void *type, const JsonElementHash &hash, int depth) const
    {
        const auto found = _records.find(Key {type, hash, depth});
        return found == _records.end() ? nullptr : found->second;
    }

    void keep(const void *type, const JsonElementHash &hash, int depth, std::shared_ptr<const void> record)
    {
        if (_records.size() < mostRecords)
            _records.emplace(Key {type, hash, depth}, std::move(record));
    }

private:
    static constexpr std::size_t mostRecords = std::size_t(1) << 13;

    struct Key
    {
        const void *type;
        JsonElementHash hash;
        int depth;
        friend bool operator==(const Key &, const Key &) = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key &key) const
        {
            return std::size_t(key.hash.first ^ (reinterpret_cast<std::uintptr_t>(key.type) * 0x9e3779b97f4a7c15u));
        }
    };
    std::unordered_map<Key, std::shared_ptr<const void>, KeyHash> _records;
};

} // namespace

/// What one thread shares among the records it makes while it reads a long list.
struct InterningPools
{
    TextPool texts;
    NestedPool nested;
};

namespace {

/// The pools of the long list this thread is reading, if it reads one.
thread_local InterningPools *threadPools = nullptr;

/// How deep a nested record's value is walked for its hash; a deeper one is made each time.
constexpr int hashedDepth = 16;

/// Adds `element` to the hash: every value with its type, every text and key with its length, and an end to
/// every list and object, so that two values have the same words only when they are the same value.
bool hashInto(Hasher &hasher, const simdjson::dom::element &element, int depth)
{
    using Type = simdjson::dom::element_type;
    const Type type = element.type();
    hasher.word(std::uint64_t(type));
    switch (type) {
    case Type::ARRAY: {
        if (depth == 0)
            return false;
        simdjson::dom::array array;
        if (element.get_array().get(array))
            return false;
        for (const simdjson::dom::element item : array)
            if (!hashInto(hasher, item, depth - 1))
                return false;
        hasher.word(']');
        return true;
    }
    case Type::OBJECT: {
        if (depth == 0)
            return false;
        simdjson::dom::object object;
        if (element.get_object().get(object))
            return false;
        for (const simdjson::dom::key_value_pair field : object) {
            hasher.bytes(field.key);
            if (!hashInto(hasher, field.value, depth - 1))
                return false;
        }
        hasher.word('}');
        return true;
    }
    case Type::STRING:
        hasher.bytes(element.get_string().value_unsafe());
        return true;
    case Type::INT64:
        hasher.word(std::uint64_t(element.get_int64().value_unsafe()));
        return true;
    case Type::UINT64:
        hasher.word(element.get_uint64().value_unsafe());
        return true;
    case Type::DOUBLE: {
        const double number = element.get_double().value_unsafe();
        std::uint64_t bits;
        std::memcpy(&bits, &number, sizeof bits);
        hasher.word(bits);
        return true;
    }
    case Type::BOOL:
        hasher.word(element.get_bool().value_unsafe() ? 1 : 0);
        return true;
    case Type::NULL_VALUE:
        return true;
    }
    return false;
}

} // namespace

InterningScope::InterningScope()
{
    if (!threadPools) {
        _pools = std::make_unique<InterningPools>();
        threadPools = _pools.get();
    }
}

InterningScope::~InterningScope()
{
    if (_pools)
        threadPools = nullptr;
}

QString internedText(std::string_view utf8)
{
    if (threadPools)
        return threadPools->texts.text(utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::shared_ptr<const void> sameNested(const void *kind, const JsonValue &value, std::optional<JsonElementHash> &hash)
{
    hash.reset();
    if (!threadPools)
        return nullptr;
    Hasher hasher;
    if (!hashInto(hasher, JsonAccess::element(value), hashedDepth))
        return nullptr;
    hash = hasher.hash();
    return threadPools->nested.find(kind, *hash, recordNesting);
}

void keepNested(const void *kind, const JsonElementHash &hash, std::shared_ptr<const void> record)
{
    if (threadPools)
        threadPools->nested.keep(kind, hash, recordNesting, std::move(record));
}

} // namespace json
