#pragma once
// The engine's object map: engine objects by key (salt XOR data identifier),
// watchers that follow whatever object is registered under one key, the
// factories that make engine objects from data objects, and the application
// of recorded data changes to the mirrors, children before their owners.
#include "paintengine/graph/EngineObjectBase.h"

#include <boost/intrusive/list.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>

namespace Zdk::PaintEngine {

using EngineWatcherHook =
    boost::intrusive::list_member_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

// Follows the object registered under one key. The callback runs when an
// object is registered under the key (after it attached) and, with a null
// target, when it is unregistered.
class EngineObjectWatcher : boost::noncopyable {
public:
    using Callback = std::function<void(const EngineBuildContext&)>;

    EngineObjectWatcher() = default;
    explicit EngineObjectWatcher(Callback callback) : callback_(std::move(callback)) {}

    // Unhooks when watching (a key other than 0), then stores both.
    void setTarget(std::uint64_t key, EngineObjectBase* target);
    void unwatch();
    void notify(EngineObjectBase* target, const EngineBuildContext& context);
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void releaseCallback() { callback_ = {}; }

    std::uint64_t key() const { return key_; }
    EngineObjectBase* target() const { return target_; }
    bool isHooked() const { return hook.is_linked(); }

    EngineWatcherHook hook;

private:
    Callback callback_;
    std::uint64_t key_ = 0;
    EngineObjectBase* target_ = nullptr;
};

// Factories by data type; createObject looks from the most derived type of a
// data object towards its bases and takes the first type that has one.
class EngineFactoryMap {
public:
    using Factory = std::function<EngineObjectBase*(EngineObjectBase* owner, PaintData::DataObjectBase* data)>;

    void add(const TypeDescription* type, Factory factory) { factories_[type] = std::move(factory); }
    const Factory* find(const TypeDescription* type) const;

private:
    std::unordered_map<const TypeDescription*, Factory> factories_;
};

// The data object of an identifier in the document that holds new values.
using EngineDataLookup = std::function<const PaintData::DataObjectBase*(std::uint64_t dataId)>;

class EngineObjectRegistry : boost::noncopyable {
public:
    using WatcherList = boost::intrusive::list<
        EngineObjectWatcher,
        boost::intrusive::member_hook<EngineObjectWatcher, EngineWatcherHook, &EngineObjectWatcher::hook>,
        boost::intrusive::constant_time_size<false>>;

    struct Entry {
        EngineObjectBase* object = nullptr;
        WatcherList watchers;
    };

    EngineObjectRegistry() = default;
    ~EngineObjectRegistry();

    EngineObjectBase* find(std::uint64_t key) const;
    bool hasEntry(std::uint64_t key) const { return entries_.contains(key); }
    std::size_t entryCount() const { return entries_.size(); }

    // Makes an engine object for a data object through the factories:
    // std::bad_function_call for an empty factory, std::invalid_argument for
    // a data type that none of the factories serves. Mixes the instance
    // value into the salt when one is given, then registers the object.
    EngineObjectBase* createObject(EngineObjectBase* owner, PaintData::DataObjectBase* data,
                                   std::optional<std::uint64_t> instance, const EngineBuildContext& context);
    // The entry of the key receives the object (made when missing), the
    // object attaches, then every watcher of the entry is notified in order.
    void registerObject(EngineObjectBase& object, const EngineBuildContext& context);
    // Pre-order over the object and its children: an entry with watchers
    // keeps a null object and notifies them with null, others are erased.
    void unregisterSubtree(EngineObjectBase& root, const EngineBuildContext& context);
    // Binds a watcher to a key (0 unwatches); calls no callback.
    void watch(EngineObjectWatcher& watcher, std::uint64_t key);
    // Empties the map; watchers are unhooked and keep their key and target.
    void clear();

    // Applies recorded changes: sorted by (dataId, type, index), duplicates
    // dropped, grouped per data object found both in the source document and
    // in the map, and applied children before owners from the root.
    void applyChanges(std::span<const EngineMemberChange> changes, const EngineDataLookup& source,
                      const EngineBuildContext& context);

private:
    std::unordered_map<std::uint64_t, Entry> entries_;
};

} // namespace Zdk::PaintEngine
