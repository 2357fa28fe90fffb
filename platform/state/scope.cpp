#include "platform/state/scope.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace state {

namespace {
Scope *g_processScope = nullptr;
Scope *g_currentScope = nullptr;

void destroyProcessScope()
{
    delete g_processScope;
    g_processScope = nullptr;
}
} // namespace

Scope::Scope(QObject *parent) : QObject(parent) { }

Scope::~Scope()
{
    if (g_currentScope == this)
        g_currentScope = nullptr;
    // Members first: they may watch the holders. Each container is emptied from its end, so a
    // holder never outlives one made after it.
    while (!_familyOrder.empty()) {
        _families.erase(_familyOrder.back());
        _familyOrder.pop_back();
    }
    while (!_holders.empty()) {
        _holders.pop_back();
    }
}

Scope &Scope::current()
{
    if (g_currentScope)
        return *g_currentScope;
    if (!g_processScope) {
        g_processScope = new Scope;
        // Destroyed while Qt is still up, rather than among the static destructors.
        qAddPostRoutine(destroyProcessScope);
    }
    return *g_processScope;
}

Scope *Scope::setCurrent(Scope *scope)
{
    return std::exchange(g_currentScope, scope);
}

void Scope::reset()
{
    // Snapshots: a watcher told of a reset may make new holders or members.
    std::vector<HolderBase *> holders;
    holders.reserve(_holders.size());
    for (const auto &holder : _holders)
        holders.push_back(holder.get());
    for (HolderBase *holder : holders)
        holder->reset();

    const auto families = _familyOrder;
    for (const auto &key : families)
        _families.at(key)->reset();
}

void Scope::holdLoads()
{
    *_loadsHeld = true;
}

void Scope::releaseLoads()
{
    *_loadsHeld = false;
}

HolderBase *Scope::lookup(std::type_index key) const
{
    const auto found = _index.find(key);
    return found == _index.end() ? nullptr : found->second;
}

void Scope::adopt(std::type_index key, std::unique_ptr<HolderBase> holder)
{
    holder->setLoadGate(_loadsHeld);
    _index.emplace(key, holder.get());
    _holders.push_back(std::move(holder));
}

Scope::Making::Making(Scope &scope, std::type_index key) : _scope(scope), _key(key)
{
    if (std::find(_scope._making.begin(), _scope._making.end(), key) != _scope._making.end())
        qFatal("state::Scope: the holder %s asks for itself while it is being made", key.name());
    _scope._making.push_back(key);
}

Scope::Making::~Making()
{
    _scope._making.erase(std::find(_scope._making.begin(), _scope._making.end(), _key));
}

ScopeOverride::ScopeOverride() : _scope(std::make_unique<Scope>()), _previous(Scope::setCurrent(_scope.get())) { }

ScopeOverride::~ScopeOverride()
{
    Scope::setCurrent(_previous);
    _scope.reset();
}

} // namespace state
