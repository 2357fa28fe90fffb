#pragma once
// Holders keyed by an integer id, each created on first use of its id and kept for good.

#include <QtGlobal>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace state {

namespace detail {
/** What the scope needs of a family without knowing its holder type. */
class FamilyBase
{
public:
    virtual ~FamilyBase() = default;
    virtual void reset() = 0;
};
} // namespace detail

/** One holder of type H per id (a per-record holder), made by the factory on first use of the id and
    never released, so a member keeps its address for the life of the family. reset() resets every
    member (they stay). Usually reached through Scope::member<H>(id). */
template<class H> class Family : public detail::FamilyBase
{
public:
    using Factory = std::function<std::unique_ptr<H>(qint64 id)>;

    explicit Family(Factory factory) : _factory(std::move(factory)) { }
    Family(const Family &) = delete;
    Family &operator=(const Family &) = delete;

    /** Members go in the reverse order of their creation. */
    ~Family() override
    {
        while (!_order.empty()) {
            _members.erase(_order.back());
            _order.pop_back();
        }
    }

    /** The member of id, made now when it is the first use of that id. The factory may use other
        holders, but not the member it is making (that is a cycle, and fatal). */
    H &member(qint64 id)
    {
        if (const auto found = _members.find(id); found != _members.end()) {
            if (!found->second)
                qFatal("state::Family: the member of id %lld asks for itself while it is being made", qlonglong(id));
            return *found->second;
        }
        _members.emplace(id, nullptr); // marks the id as being made
        std::unique_ptr<H> made;
        try {
            made = _factory(id);
        } catch (...) {
            _members.erase(id);
            throw;
        }
        H &member = *made;
        _members[id] = std::move(made); // looked up again: the factory may have added members
        _order.push_back(id);
        return member;
    }

    /** The member of id when it exists, without making it. */
    H *find(qint64 id) const
    {
        const auto found = _members.find(id);
        return found == _members.end() ? nullptr : found->second.get();
    }

    qsizetype size() const { return qsizetype(_order.size()); }

    void reset() override
    {
        const auto ids = _order; // a member's watchers may create members while told of the reset
        for (const qint64 id : ids)
            _members.at(id)->reset();
    }

private:
    Factory _factory;
    std::unordered_map<qint64, std::unique_ptr<H>> _members;
    std::vector<qint64> _order;
};

} // namespace state
