#include "paintengine/graph/EngineObjectRegistry.h"

#include "paintdata/DataObjectBase.h"
#include "paintdata/TypeDescription.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace Zdk::PaintEngine {

void EngineObjectWatcher::setTarget(std::uint64_t key, EngineObjectBase* target)
{
    if (key_ != 0 && hook.is_linked())
        hook.unlink();
    key_ = key;
    target_ = target;
}

void EngineObjectWatcher::unwatch()
{
    if (hook.is_linked())
        hook.unlink();
    key_ = 0;
    target_ = nullptr;
}

void EngineObjectWatcher::notify(EngineObjectBase* target, const EngineBuildContext& context)
{
    target_ = target;
    if (callback_)
        callback_(context);
}

const EngineFactoryMap::Factory* EngineFactoryMap::find(const TypeDescription* type) const
{
    auto it = factories_.find(type);
    return it == factories_.end() ? nullptr : &it->second;
}

EngineObjectRegistry::~EngineObjectRegistry()
{
    clear();
}

EngineObjectBase* EngineObjectRegistry::find(std::uint64_t key) const
{
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.object;
}

EngineObjectBase* EngineObjectRegistry::createObject(EngineObjectBase* owner, PaintData::DataObjectBase* data,
                                                     std::optional<std::uint64_t> instance,
                                                     const EngineBuildContext& context)
{
    if (!data)
        throw std::invalid_argument("an engine object needs a data object");
    const EngineFactoryMap::Factory* factory = nullptr;
    for (const TypeDescription* type = data->typeDescription(); type && !factory; type = type->base)
        factory = context.factories ? context.factories->find(type) : nullptr;
    if (!factory)
        throw std::invalid_argument(std::string("no engine object is made for data type ") +
                                    data->typeDescription()->name);
    if (!*factory)
        throw std::bad_function_call();
    EngineObjectBase* object = (*factory)(owner, data);
    if (!object)
        return nullptr;
    if (instance)
        object->mixSalt(*instance);
    registerObject(*object, context);
    return object;
}

void EngineObjectRegistry::registerObject(EngineObjectBase& object, const EngineBuildContext& context)
{
    Entry& entry = entries_[object.key()];
    entry.object = &object;
    object.attach(context);
    // A callback may rewire watchers of this entry; walk a snapshot of the
    // watchers present now and notify those that are still there.
    std::vector<EngineObjectWatcher*> watchers;
    for (EngineObjectWatcher& w : entry.watchers)
        watchers.push_back(&w);
    for (EngineObjectWatcher* w : watchers) {
        if (w->hook.is_linked() && w->key() == object.key())
            w->notify(&object, context);
    }
}

void EngineObjectRegistry::unregisterSubtree(EngineObjectBase& root, const EngineBuildContext& context)
{
    std::vector<EngineObjectBase*> stack{&root};
    while (!stack.empty()) {
        EngineObjectBase* o = stack.back();
        stack.pop_back();
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            stack.push_back(it->second);
        auto entry = entries_.find(o->key());
        if (entry == entries_.end() || entry->second.object != o)
            continue;
        if (entry->second.watchers.empty()) {
            entries_.erase(entry);
            continue;
        }
        entry->second.object = nullptr;
        std::vector<EngineObjectWatcher*> watchers;
        for (EngineObjectWatcher& w : entry->second.watchers)
            watchers.push_back(&w);
        const std::uint64_t key = o->key();
        for (EngineObjectWatcher* w : watchers) {
            if (w->hook.is_linked() && w->key() == key)
                w->notify(nullptr, context);
        }
    }
}

void EngineObjectRegistry::watch(EngineObjectWatcher& watcher, std::uint64_t key)
{
    if (key == watcher.key())
        return;
    if (key == 0) {
        watcher.unwatch();
        return;
    }
    Entry& entry = entries_[key];
    watcher.setTarget(key, entry.object);
    entry.watchers.push_back(watcher);
}

void EngineObjectRegistry::clear()
{
    for (auto& [key, entry] : entries_)
        entry.watchers.clear();
    entries_.clear();
}

void EngineObjectRegistry::applyChanges(std::span<const EngineMemberChange> changes, const EngineDataLookup& source,
                                        const EngineBuildContext& context)
{
    std::vector<EngineMemberChange> sorted(changes.begin(), changes.end());
    const auto order = [](const EngineMemberChange& a, const EngineMemberChange& b) {
        return std::tie(a.dataId, a.type, a.index) < std::tie(b.dataId, b.type, b.index);
    };
    std::sort(sorted.begin(), sorted.end(), order);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    // The change tree: one node per changed object and per owner up to the
    // root, children in the order in which they were added.
    struct Node {
        EngineObjectBase* object = nullptr;
        std::span<const EngineMemberChange> changes;
        const PaintData::DataObjectBase* source = nullptr;
        std::vector<std::size_t> children;
    };
    std::vector<Node> nodes;
    std::unordered_map<EngineObjectBase*, std::size_t> nodeOf;
    std::vector<std::size_t> roots;
    const auto nodeFor = [&](EngineObjectBase* object) {
        // Returns the node of the object, making it and its owners' nodes.
        std::vector<EngineObjectBase*> chain;
        for (EngineObjectBase* o = object; o && !nodeOf.contains(o); o = o->owner())
            chain.push_back(o);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const std::size_t index = nodes.size();
            nodes.push_back({*it, {}, nullptr, {}});
            nodeOf.emplace(*it, index);
            if (EngineObjectBase* owner = (*it)->owner())
                nodes[nodeOf.at(owner)].children.push_back(index);
            else
                roots.push_back(index);
        }
        return nodeOf.at(object);
    };

    for (std::size_t begin = 0; begin < sorted.size();) {
        std::size_t end = begin;
        while (end < sorted.size() && sorted[end].dataId == sorted[begin].dataId)
            ++end;
        const PaintData::DataObjectBase* data = source ? source(sorted[begin].dataId) : nullptr;
        EngineObjectBase* object = find(sorted[begin].dataId);
        if (data && object) {
            Node& node = nodes[nodeFor(object)];
            node.changes = std::span<const EngineMemberChange>(sorted).subspan(begin, end - begin);
            node.source = data;
        }
        begin = end;
    }

    // Post-order from each root: deeper objects see their updates first.
    for (std::size_t root : roots) {
        std::vector<std::pair<std::size_t, std::size_t>> stack{{root, 0}};
        while (!stack.empty()) {
            auto& [index, next] = stack.back();
            if (next < nodes[index].children.size()) {
                const std::size_t child = nodes[index].children[next++];
                stack.emplace_back(child, 0);
                continue;
            }
            Node& node = nodes[index];
            if (node.source) {
                const EngineObjectUpdate update{&context, node.changes, node.source};
                node.object->applyMemberUpdates(update);
            }
            stack.pop_back();
        }
    }
}

} // namespace Zdk::PaintEngine
