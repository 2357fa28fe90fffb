#pragma once
// The application-wide scope: makes every holder on first use, keeps it for good, resets them all.

#include "platform/state/family.h"
#include "platform/state/holder.h"

#include <QObject>

#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace state {

/** Owns the holders of the application, one per holder type plus one Family per per-record holder
    type. Each is made on first use and kept until the scope goes; every use calls the holder's
    ensureStarted(), so a holder that loads starts (or, after reset(), restarts) when first used.
    The program uses Scope::current(); a test makes a fresh one with a ScopeOverride. */
class Scope : public QObject
{
    Q_OBJECT

public:
    explicit Scope(QObject *parent = nullptr);
    /** Destroys the families' members, then the holders, newest first. Loads in flight are fine:
        they notice that their holder is gone when their answer arrives. */
    ~Scope() override;

    /** The scope in use: the innermost ScopeOverride's, else the process-wide one, made on first call
        and destroyed with the QCoreApplication. */
    static Scope &current();
    /** Makes scope the current one (nullptr: back to the process-wide one); returns the previous. */
    static Scope *setCurrent(Scope *scope);

    /** The holder of type H, made on first use as H(Scope &) (or H() when it has no such
        constructor). Its constructor may get other holders of this scope, never its own type. */
    template<class H> H &get()
    {
        static_assert(std::is_base_of_v<HolderBase, H>, "a holder derives from state::HolderBase");
        const std::type_index key(typeid(H));
        auto *holder = static_cast<H *>(lookup(key));
        if (!holder) {
            const Making making(*this, key);
            std::unique_ptr<H> made;
            if constexpr (std::is_constructible_v<H, Scope &>)
                made = std::make_unique<H>(*this);
            else
                made = std::make_unique<H>();
            holder = made.get();
            adopt(key, std::move(made));
        }
        holder->ensureStarted();
        return *holder;
    }

    /** The holder of type H when it was made, without making or starting it. */
    template<class H> H *find() const { return static_cast<H *>(lookup(std::type_index(typeid(H)))); }

    /** The family of per-record holders of type H, each made as H(Scope &, qint64 id). */
    template<class H> Family<H> &family()
    {
        static_assert(std::is_base_of_v<HolderBase, H>, "a family member derives from state::HolderBase");
        const std::type_index key(typeid(H));
        auto found = _families.find(key);
        if (found == _families.end()) {
            auto made = std::make_unique<Family<H>>([this](qint64 id) { return std::make_unique<H>(*this, id); });
            found = _families.emplace(key, std::move(made)).first;
            _familyOrder.push_back(key);
        }
        return static_cast<Family<H> &>(*found->second);
    }

    /** The member of id in the family of H, made on first use of that id. */
    template<class H> H &member(qint64 id)
    {
        H &holder = family<H>().member(id);
        holder.ensureStarted();
        return holder;
    }

    /** Resets every holder (oldest first), then every family member; nothing is destroyed, so
        watchers stay connected, and each holder that loads restarts on its next use. */
    void reset();

    /** From now until releaseLoads(), no holder of the scope loads: a first use, a watcher redrawing or a
        reload asked for sends nothing and leaves the holder loading. A holder made meanwhile is held too. After
        a sign-out nothing may go to the server without a token, whatever screen still watches a holder. */
    void holdLoads();
    /** Lets the loads go again; each holder that loads fetches on its next use. */
    void releaseLoads();
    bool loadsHeld() const { return *_loadsHeld; }

private:
    /** Marks a holder type as being made, so that asking for it from its own constructor is caught
        (fatal) instead of making it twice. */
    class Making
    {
    public:
        Making(Scope &scope, std::type_index key);
        ~Making();
        Making(const Making &) = delete;
        Making &operator=(const Making &) = delete;

    private:
        Scope &_scope;
        std::type_index _key;
    };

    HolderBase *lookup(std::type_index key) const;
    void adopt(std::type_index key, std::unique_ptr<HolderBase> holder);

    std::shared_ptr<bool> _loadsHeld = std::make_shared<bool>(false);
    std::unordered_map<std::type_index, HolderBase *> _index;
    std::vector<std::unique_ptr<HolderBase>> _holders; // in order of creation
    std::vector<std::type_index> _making;
    std::unordered_map<std::type_index, std::unique_ptr<detail::FamilyBase>> _families;
    std::vector<std::type_index> _familyOrder;
};

/** Makes a fresh scope current for its lifetime (one per test), then restores the previous one and
    destroys its scope. */
class ScopeOverride
{
public:
    ScopeOverride();
    ~ScopeOverride();
    ScopeOverride(const ScopeOverride &) = delete;
    ScopeOverride &operator=(const ScopeOverride &) = delete;

    Scope &scope() { return *_scope; }

private:
    std::unique_ptr<Scope> _scope;
    Scope *_previous;
};

} // namespace state
