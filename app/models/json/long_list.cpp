#include "app/models/json/long_list.h"

#include "app/models/json/arrival.h"
#include "app/models/json/document_access.h"
#include "app/models/json/interning.h"
#include "app/models/json/list_walk.h"
#include "platform/speed/speed_work.h"

#include <QHashFunctions>

#include <simdjson.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

/// A long list is shared among workers of at least `leastPerWorker` elements each.
constexpr std::size_t leastPerWorker = 64;
/// It is cut in parts, about `partsPerWorker` for each worker, of at least `leastPerPart` elements. Parts this
/// small keep a thread that woke late, or read slowly, from holding the list up long: with parts of 64 to 160
/// elements, the last thread ended 1.5 to 4 ms after the others.
constexpr std::size_t partsPerWorker = 32;
constexpr std::size_t leastPerPart = 16;

std::size_t partsFor(std::size_t elements)
{
    const std::size_t workers = speed::workersFor(elements, leastPerWorker);
    if (workers == 1)
        return 1;
    return std::clamp(elements / leastPerPart, workers, workers * partsPerWorker);
}

/// The elements [first, last) of part `part` of `parts` of a list of `elements`.
std::pair<std::size_t, std::size_t> partRange(std::size_t elements, std::size_t parts, std::size_t part)
{
    return {elements * part / parts, elements * (part + 1) / parts};
}

/// Whether the elements of `text` from `from` on are valid, those marked in `readValid` left out: in parts at
/// once, the first with `first` (a buffer made for `longest` and `depth`), each other with a parser of its own.
bool elementsValid(const char *text, const std::vector<std::pair<std::size_t, std::size_t>> &elements, std::size_t from,
    const std::vector<char> &readValid, std::size_t longest, std::size_t depth, simdjson::dom::parser &first)
{
    // The elements left, in order: those not read valid.
    std::vector<std::size_t> left;
    for (std::size_t i = from; i < elements.size(); ++i)
        if (!readValid[i])
            left.push_back(i);
    const std::size_t parts = left.empty() ? 0 : speed::workersFor(left.size(), leastPerWorker);
    std::vector<char> valid(parts, 0);
    speed::runOnWorkers(parts, [&](std::size_t part) {
        simdjson::dom::parser own;
        simdjson::dom::parser &parser = part == 0 ? first : own;
        if (part != 0 && parser.allocate(longest, depth))
            return;
        const auto [begin, end] = partRange(left.size(), parts, part);
        for (std::size_t k = begin; k < end; ++k) {
            const auto &[at, past] = elements[left[k]];
            simdjson::dom::element element;
            if (parser.parse(reinterpret_cast<const uint8_t *>(text + at), past - at, false).get(element))
                return;
        }
        valid[part] = 1;
    });
    return std::find(valid.begin(), valid.end(), 0) == valid.end();
}

/// Sets this thread's record nesting to its caller's for the time of one worker's reading (a thread of the pool
/// is used again afterwards).
class NestingFrom
{
public:
    explicit NestingFrom(int depth) : _before(json::recordNesting) { json::recordNesting = depth; }
    ~NestingFrom() { json::recordNesting = _before; }
    NestingFrom(const NestingFrom &) = delete;
    NestingFrom &operator=(const NestingFrom &) = delete;

private:
    int _before;
};

} // namespace

qsizetype detail::longListCapacity(qsizetype count, std::size_t size)
{
    return qsizetype(speed::longBufferCapacity(std::size_t(count) * size) / size) + 1;
}

void detail::adviseLongList(void *records, std::size_t length)
{
    if (length >= speed::longBufferFrom)
        speed::adviseHugePages(records, length);
}

bool JsonDocument::parseByElement(QByteArray &utf8, const JsonReadAhead *readAhead)
{
    // Any doubt (no long list, a fault anywhere) goes to the parse of the whole text, which then decides,
    // with its own fault: what is read this way is exactly what the whole parse accepts.
    std::optional<ListSpan> span
        = readAhead ? readAhead->list : longestList(utf8.constData(), std::size_t(utf8.size()));
    if (!span || span->elements.size() < 2 || (span->close - span->open) < std::size_t(utf8.size()) / 2)
        return false;
    // The skeleton: the text with the list emptied.
    QByteArray skeleton;
    skeleton.reserve(qsizetype(std::size_t(utf8.size()) - (span->close - span->open) + simdjson::SIMDJSON_PADDING + 2));
    skeleton.append(utf8.constData(), qsizetype(span->open + 1));
    skeleton.append(utf8.constData() + span->close, utf8.size() - qsizetype(span->close));
    simdjson::dom::element root;
    {
        simdjson::dom::parser parser;
        if (parser
                .parse_into_document(_parser->document, reinterpret_cast<const uint8_t *>(skeleton.constData()),
                    std::size_t(skeleton.size()), false)
                .get(root))
            return false;
    }
    simdjson::dom::element placeholder = root;
    if (span->member) {
        simdjson::dom::object object;
        if (root.get_object().get(object))
            return false;
        std::size_t index = 0;
        bool found = false;
        for (const auto field : object)
            if (index++ == *span->member) {
                placeholder = field.value;
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    simdjson::dom::array emptied;
    if (placeholder.get_array().get(emptied) || emptied.size() != 0)
        return false;

    auto list = std::make_unique<JsonElementwiseList>();
    list->elementDepth = listElementDepth(span->member.has_value());
    for (const auto &[begin, end] : span->elements)
        list->longest = std::max(list->longest, end - begin);
    if (list->reader.parser.allocate(list->longest, list->elementDepth))
        return false;
    // Every element is checked as it is read, and the others after (checkElements), so that a fault anywhere is
    // the answer's. Those checked while the text arrived are not parsed again.
    if (span->failed)
        return false;
    list->checkedAhead = std::min(span->checked, span->elements.size());
    list->readValid.assign(span->elements.size(), 0);
    JsonAccess::store(list->placeholder, placeholder);
    list->elements = std::move(span->elements);
    list->bytes = std::move(utf8);
    JsonAccess::store(_root._element, root);
    _root._list = list.get();
    _parser->list = std::move(list);
    return true;
}

/// Parses element `index` of `list` with `parser` into `document`, reusing its buffer.
simdjson::dom::element readElement(const JsonElementwiseList &list, simdjson::dom::parser &parser, std::size_t index,
    simdjson::dom::document &document)
{
    const auto &[begin, end] = list.elements[index];
    simdjson::dom::element element;
    const auto error = parser
                           .parse_into_document(document,
                               reinterpret_cast<const uint8_t *>(list.bytes.constData() + begin), end - begin, false)
                           .get(element);
    if (list.checkWhenRead && index >= list.checkedAhead) {
        // Checked now: a fault is the answer's, which the parse of the whole text then decides.
        if (error)
            throw JsonElementRefused();
        list.readValid[index] = 1;
        return element;
    }
    // Checked before (while the text arrived, or by checkElements): a fault here would be the parser's, not the
    // answer's.
    if (error)
        notJson(error);
    return element;
}

JsonDocument::JsonDocument(const JsonElementwiseList &list, JsonElementReader &reader, std::size_t index)
    : _parser(std::make_unique<Parser>())
{
    JsonAccess::store(_root._element, readElement(list, reader.parser, index, _parser->document));
}

void JsonDocument::checkElements() const
{
    JsonElementwiseList *list = _parser->list.get();
    if (!list || !list->checkWhenRead)
        return;
    if (!elementsValid(list->bytes.constData(), list->elements, list->checkedAhead, list->readValid, list->longest,
            list->elementDepth, list->reader.parser))
        throw JsonElementRefused();
    // Checked whole now: what is read from here on was checked before.
    list->checkWhenRead = false;
    list->readValid = {};
}

JsonDocument JsonDocument::wholeAgain() const
{
    const JsonElementwiseList *list = _parser->list.get();
    if (!list)
        throw JsonSyntaxFault("the answer is not JSON: no text is kept to parse again");
    return JsonDocument(list->bytes, neverByElement);
}

std::optional<JsonElementHash> JsonArrayIterator::elementHash() const
{
    if (!_list || _index >= _list->elements.size())
        return std::nullopt;
    const auto [begin, end] = _list->elements[_index];
    const char *text = _list->bytes.constData() + begin;
    const std::size_t length = end - begin;
    // Two seeds of Qt's hash of bytes: a different text with the same hash is beyond any real chance.
    return JsonElementHash {std::uint64_t(qHashBits(text, length, size_t(0x9e3779b97f4a7c15ull))),
        std::uint64_t(qHashBits(text, length, size_t(0xc2b2ae3d27d4eb4full))), length, _list->elementDepth};
}

void JsonArrayIterator::markValid() const
{
    // Each element's mark is written by the one thread that reads it; checkElements reads them once all are read.
    if (_list && _list->checkWhenRead && _index >= _list->checkedAhead && _index < _list->readValid.size())
        _list->readValid[_index] = 1;
}

std::size_t JsonListParts::count(const JsonValue &array)
{
    if (const JsonElementwiseList *list = JsonAccess::elementwise(array))
        return partsFor(list->elements.size());
    return 1;
}

void JsonListParts::read(const JsonValue &array, std::size_t parts, const Reader &read)
{
    const JsonElementwiseList *list = JsonAccess::elementwise(array);
    if (!list) {
        const json::InterningScope interning;
        read(0, array.begin(), array.end(), 0);
        return;
    }
    // Each worker takes the next part not yet taken, in order: a worker held back (by the pages it waits for, or
    // a busy core) reads fewer parts instead of keeping the whole list waiting for its share.
    std::atomic<std::size_t> next {0};
    const int depth = json::recordNesting;
    const std::size_t workers = std::min(parts, speed::workersFor(list->elements.size(), leastPerWorker));
    speed::runOnWorkers(workers, [&](std::size_t worker) {
        const NestingFrom nesting(depth);
        const json::InterningScope interning;
        std::optional<JsonElementReader> own;
        JsonElementReader *reader = &list->reader;
        for (std::size_t part; (part = next.fetch_add(1)) < parts;) {
            if (worker != 0 && !own) {
                // Out of memory here, the worker's first parse fails, and with it the list.
                [[maybe_unused]] const auto error = own.emplace().parser.allocate(list->longest, list->elementDepth);
                reader = &*own;
            }
            const auto [first, last] = partRange(list->elements.size(), parts, part);
            read(part, JsonAccess::iterator(list, first, reader), JsonAccess::iterator(list, last, reader), first);
        }
    });
}
