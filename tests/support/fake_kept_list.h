#pragma once
// A list answer of the fake back end kept as bytes: each record's view serialised once, made again only when a
// change of the store can alter it, and the answer the views joined in the collection's order.

#include "support/fake_store.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

/** What a list route answers: the view of each record of one collection that it includes, in order, as
    {"<member>":[view,...]} or, without a member, as the bare list [view,...]. */
struct FakeListAnswer
{
    using Json = FakeStore::Json;

    QString collection;
    std::string member; // "shipments"; empty: the answer is the list itself
    std::function<bool(const Json &record)> includes; // every record when empty; reads the record alone
    std::function<Json(const Json &record)> view; // the record as it is when empty; reads through the store
};

/** The bytes of one list answer, kept from one request to the next. Each view is made under a
    FakeStore::Recording, and the reads it made decide which changes make it again: after one change of a
    long list's store, one view or a few are made, and the others' bytes are copied as they were. */
class FakeKeptList : public std::enable_shared_from_this<FakeKeptList>
{
public:
    /** A list of the store's records that follows its changes from now on. */
    static std::shared_ptr<FakeKeptList> create(FakeStore &store, FakeListAnswer answer);

    /** The answer's bytes, as answerAnew() would make them; the views a change may have altered are made
        again first. A view that throws leaves the list as it was, to be made at the next request. */
    QByteArray answer();
    /** Makes the answer now, and the room the next one is joined into. */
    void prepare();
    /** The answer made from the store alone, every view and the whole list's serialisation, nothing kept. */
    QByteArray answerAnew() const;

private:
    struct Element
    {
        qsizetype offset = 0, length = 0; // of the bytes in _whole, when not fresh
        QByteArray made; // the bytes made since _whole was joined
        bool fresh = false, dirty = true, included = false, alive = true;
        QList<FakeStore::Read> reads; // what the view was made from, sorted, each once
    };

    FakeKeptList(FakeStore &store, FakeListAnswer answer);
    void follow(const FakeStore::Change &change);
    void reset();
    void make(int slot, const FakeStore::Json &record);
    void markDirty(int slot);
    void join();

    FakeStore &_store;
    const FakeListAnswer _definition;
    bool _built = false; // _order stands for the collection; otherwise everything is made at the next answer
    std::vector<Element> _elements; // a slot per record seen, never reused
    std::vector<int> _order; // the slot of each record of the collection, in its order
    QHash<FakeStore::Read, QList<int>> _readers; // read → the slots that made it (some may no longer)
    QSet<int> _sourcesRead;
    qsizetype _dirty = 0;
    bool _joined = false; // _whole holds every element as it stands
    QByteArray _whole;
    QByteArray _spare; // the answer before, whose room the next join takes once nothing else holds it
};
