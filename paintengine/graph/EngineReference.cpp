#include "paintengine/graph/EngineReference.h"

#include "paintengine/seams/EngineDocument.h"
#include "paintengine/seams/EngineMaterialStack.h"

#include "paintdata/DataSources.h"
#include "zdkqt/DebugStreams.h"

#include <boost/container/small_vector.hpp>

#include <atomic>
#include <bit>

namespace Zdk::PaintEngine {
namespace {

constexpr std::uint64_t everyChannel = ~std::uint64_t(0);

} // namespace

EngineReference::Members::Members() : MembersBase(PaintData::DataReference::staticTypeDescription(), nullptr)
{
    entry(0).apply = [](EngineReference& reference, const EngineBuildContext& context) {
        if (context.objects)
            context.objects->watch(reference.sourceWatcher_, reference.referenceData().source.uid ^ reference.salt());
    };
    entry(0).after = [](EngineReference& reference, const EngineMemberValue&) { reference.invalidate(); };
    entry(2).after = [](EngineReference& reference, const EngineMemberValue&) { reference.invalidate(); };
}

EngineReference::EngineReference(EngineObjectBase* owner, PaintData::DataReference* data)
    : EngineObjectBase(owner, data), host_(compositingOf(owner))
{
    sourceWatcher_.setCallback([this](const EngineBuildContext& context) { onSourceEvent(context); });
}

EngineReference::~EngineReference()
{
    for (auto& slot : channels_)
        slot.reset();
    sourceWatcher_.releaseCallback();
    sourceWatcher_.unwatch();
    readerHook.unlink();
}

const EngineObjectBase::Members* EngineReference::members() const
{
    static const Members table;
    return &table;
}

const PaintData::DataReference& EngineReference::referenceData() const
{
    return static_cast<const PaintData::DataReference&>(*data());
}

void EngineReference::postToDocument(const EngineMemberRef& reference)
{
    resetChannels();
    EngineObjectBase::postToDocument(reference);
}

void EngineReference::onStateChanged(const EngineBuildContext*, std::uint32_t flags)
{
    if (!(flags & 1) || contextMode_ != 2)
        return;
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i] && !channels_[i]->source())
            mask |= std::uint64_t(1) << i;
    }
    if (mask)
        connectChannels(mask);
}

void EngineReference::invalidate()
{
    postToDocument(EngineMemberRef({0, everyChannel}, this));
}

void EngineReference::onSourceEvent(const EngineBuildContext&)
{
    if (connectAttempted_ && sourceWatcher_.target())
        invalidate();
}

bool EngineReference::hasSource() const
{
    return referenceData().source.uid != 0;
}

EngineCompositingBase* EngineReference::sourceCompositing() const
{
    EngineObjectBase* target = sourceWatcher_.target();
    return target && target->isCompositing() ? static_cast<EngineCompositingBase*>(target) : nullptr;
}

std::size_t EngineReference::slotOf(std::uint64_t key) const
{
    if (effectiveMode_ == 1 || key == 0)
        return 0;
    return std::size_t(63 - std::countl_zero(key));
}

EngineDagZezuro& EngineReference::channelZezuro(std::uint64_t key)
{
    auto& slot = channels_[slotOf(key)];
    if (!slot)
        slot = std::make_unique<EngineDagZezuro>(0);
    return *slot;
}

EngineDagNodeBase* EngineReference::channelNode(std::uint64_t key)
{
    EngineDagZezuro* zezuro = channels_[slotOf(key)].get();
    return zezuro ? zezuro->resolve() : nullptr;
}

std::uint64_t EngineReference::mapChannelKey(std::uint64_t key) const
{
    const auto& bindings = referenceData().bindings;
    if (key == 0)
        return bindings.empty() ? 0 : std::uint64_t(bindings[0].source);
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (std::uint64_t(bindings[i].output) == key)
            return std::uint64_t(bindings[i].source);
    }
    return key;
}

void EngineReference::resetChannels()
{
    if (contextMode_ != 0) {
        for (auto& slot : channels_)
            slot.reset();
    }
    contextMode_ = 0;
    effectiveMode_ = 0;
}

void EngineReference::report(const char* tail) const
{
    dbgError(QStringLiteral("EngineReference")).noquote().nospace()
        << "Reference source '" << QString::fromStdString(referenceData().sourceLabel) << tail;
}

void EngineReference::connectChannels(std::uint64_t mask)
{
    effectiveMode_ = 0;
    readerHook.unlink();
    if (sourceWatcher_.key() == 0)
        return;
    connectAttempted_ = true;
    EngineObjectBase* target = sourceWatcher_.target();
    if (!target) {
        report("' not found.");
        return;
    }
    if (!target->isCompositing()) {
        report("' is not a compositing object.");
        return;
    }
    auto* source = static_cast<EngineCompositingBase*>(target);
    if (!canConnect(source, host_)) {
        report("' cannot be connected: loopback creation.");
        return;
    }
    source->attachReader(readerHook);
    if (contextMode_ == 0)
        contextMode_ = source->referenceMode(nullptr);
    const auto& bindings = referenceData().bindings;
    if (bindings.empty())
        effectiveMode_ = contextMode_;
    else
        effectiveMode_ = std::uint64_t(bindings[0].output) != 0 ? 2 : 1;
    if (effectiveMode_ == 1) {
        connectChannel(0, 0);
        return;
    }
    mask &= 0x0000FFFF7FFFFFFFULL;
    while (mask) {
        const int bit = 63 - std::countl_zero(mask);
        connectChannel(std::size_t(bit), std::uint64_t(1) << bit);
        mask &= ~(std::uint64_t(1) << bit);
    }
}

void EngineReference::connectChannel(std::size_t slot, std::uint64_t key)
{
    auto& zezuro = channels_[slot];
    if (!zezuro)
        zezuro = std::make_unique<EngineDagZezuro>(0);
    if (zezuro->source())
        return;
    auto* source = sourceCompositing();
    if (!source)
        return;
    if (contextMode_ == 2) {
        key = mapChannelKey(key);
        const std::uint64_t stackMask = source->materialStack() ? source->materialStack()->channelMask() : 0;
        if ((key & stackMask) == 0) {
            dbgError(QStringLiteral("EngineReference")).noquote().nospace()
                << "Reference source '" << QString::fromStdString(referenceData().sourceLabel) << "': channel 0x"
                << QString::number(key, 16) << " not defined.";
            return;
        }
        if (key == everyChannel)
            return;
    } else {
        key = 0;
    }
    zezuro->connect(source->dagZezuros(key).second);
}

bool EngineReference::canConnect(EngineCompositingBase* source, EngineCompositingBase* host)
{
    if (!source || !host || source == host)
        return false;
    boost::container::small_vector<EngineCompositingBase*, 32> a{source};
    boost::container::small_vector<EngineCompositingBase*, 32> b{host};
    for (;;) {
        if (!b.back() || a.back() == b.back())
            break;
        if (a.back()->depth() > b.back()->depth()) {
            a.push_back(a.back()->compositingParent());
        } else {
            const bool equal = a.back()->depth() == b.back()->depth();
            b.push_back(b.back()->compositingParent());
            if (equal)
                a.push_back(a.back()->compositingParent());
        }
        if (!a.back())
            break;
    }
    if (b.size() == 1)
        return true; // the host lies on the source's parent chain
    if (a.size() == 1)
        return false; // the source lies on the host's parent chain
    if (a.back() == b.back()) {
        EngineCompositingBase* sourceSide = a[a.size() - 2];
        EngineCompositingBase* hostSide = b[b.size() - 2];
        if (sourceSide->stackIndex() != -1 && hostSide->stackIndex() != -1)
            return sourceSide->stackIndex() < hostSide->stackIndex();
    }

    // Search everything whose result depends on the host's: the parent,
    // the siblings composited above, and the hosts of references that read
    // any of them. Reaching the source means it would read its own result.
    static std::atomic<std::int32_t> fallbackGeneration{0};
    EngineDocument* document = engineDocumentOf(host);
    const std::int32_t generation =
        document ? std::int32_t(++document->searchGeneration) : fallbackGeneration.fetch_add(1) + 1;
    host->markVisited(generation);
    boost::container::small_vector<EngineCompositingBase*, 64> stack{host};
    bool found = false;
    const auto visitReaders = [&](EngineCompositingBase& object) {
        object.forEachReader([&](EngineReference& reader) {
            EngineCompositingBase* dependent = reader.host();
            if (dependent == source)
                found = true;
            else if (dependent && !dependent->markVisited(generation))
                stack.push_back(dependent);
        });
    };
    while (!stack.empty() && !found) {
        EngineCompositingBase* x = stack.back();
        stack.pop_back();
        visitReaders(*x);
        EngineCompositingBase* parent = x->compositingParent();
        if (parent && x->stackIndex() != -1) {
            parent->forEachChild(
                [&](EngineCompositingBase& y) {
                    if (&y == source)
                        found = true;
                    else if (!y.markVisited(generation))
                        visitReaders(y);
                },
                std::uint32_t(x->stackIndex()) + 1, 0xFFFFFFFFu);
        }
        if (parent == source)
            found = true;
        else if (parent && !parent->markVisited(generation))
            stack.push_back(parent);
    }
    return !found;
}

} // namespace Zdk::PaintEngine
