#pragma once
// The smallest engine object tree the graph needs: a document with the
// dirty-node list, a texture set and a material stack with channels, plus a
// node that records what the update asks of it and a layer whose branch for
// each key is one such node reading the branch input.
#include "paintengine/graph/EngineCompositingBase.h"
#include "paintengine/graph/EngineGraphUpdate.h"
#include "paintengine/graph/EngineObjectRegistry.h"
#include "paintengine/seams/EngineDocument.h"
#include "paintengine/seams/EngineLayerBase.h"
#include "paintengine/seams/EngineMaterial.h"
#include "paintengine/seams/EngineMaterialStack.h"

#include "paintdata/DataDocuments.h"

#include <functional>
#include <memory>
#include <vector>

namespace Zdk::PaintEngine::Testing {

class TestNode : public EngineDagNodeBase {
public:
    using EngineDagNodeBase::EngineDagNodeBase;

    std::uint32_t tileFlags() const override { return flags; }
    void solveTile(EngineDagNodeUVTile& tile) override
    {
        ++solves;
        if (solver)
            solver(tile);
    }
    void createTileRenderer(EngineRenderRequest&) override {}

    std::uint32_t flags = 0;
    int solves = 0;
    std::function<void(EngineDagNodeUVTile&)> solver;
};

// A layer whose branch for a key is one TestNode: input 0 reads the branch
// input, the branch output reads the node.
class TestLayer : public EngineLayerBase {
public:
    class Branch : public EngineCompositingBase::DagBranch {
    public:
        Branch(TestLayer& layer, std::uint64_t key) : DagBranch(layer, key), node(&layer, key)
        {
            node.input(0).connect(&input);
            output.connect(&node);
        }
        void update(const PendingChange& pending) override
        {
            ++updates;
            lastPending = pending;
            node.applyChange(pending, {});
        }
        TestNode node;
        int updates = 0;
        PendingChange lastPending;
    };

    using EngineLayerBase::EngineLayerBase;
    DagBranch* createDagBranch(std::uint64_t key) override { return new Branch(*this, key); }
    Branch& branch(std::uint64_t key) { return static_cast<Branch&>(dagBranch(key)); }
    TestNode& node(std::uint64_t key) { return branch(key).node; }
};

struct EngineTestWorld {
    explicit EngineTestWorld(std::vector<std::pair<std::uint64_t, std::int32_t>> channels = {{0x1, 2}, {0x80, 1}})
    {
        documentData.uid = 1;
        materialData.uid = 2;
        materialData.resolutionLog2 = {8, 8};
        stackData.uid = 3;
        std::uint64_t uid = 100;
        for (const auto& [type, format] : channels) {
            auto* channel = new PaintData::DataChannel;
            channel->uid = uid++;
            channel->type = PaintData::DataChannelType(type);
            channel->format = PaintData::DataChannelFormat(format);
            stackData.channels.push_back(channel);
        }
        document = std::make_unique<EngineDocument>(&documentData, &dirty);
        registry.registerObject(*document, context);
        material = std::make_unique<EngineMaterial>(document.get(), &materialData);
        registry.registerObject(*material, context);
        stack = std::make_unique<EngineMaterialStack>(material.get(), &stackData);
        registry.registerObject(*stack, context);
    }

    std::vector<EngineDagNodeBase*> update() { return updateGraph(dirty, pass); }
    // A data object with a fresh uid, kept alive by the world.
    template <class T>
    T& data()
    {
        auto object = std::make_unique<T>();
        object->uid = nextUid++;
        T& ref = *object;
        dataObjects.push_back(std::move(object));
        return ref;
    }
    template <class T, class... Args>
    T& make(EngineObjectBase* owner, Args&&... args)
    {
        auto object = std::make_unique<T>(owner, std::forward<Args>(args)...);
        T& ref = *object;
        registry.registerObject(ref, context);
        objects.push_back(std::move(object));
        return ref;
    }
    // A layer under the material stack (or another owner) with its own data object.
    TestLayer& layer(EngineObjectBase* owner = nullptr)
    {
        return make<TestLayer>(owner ? owner : stack.get(), &data<PaintData::DataObjectBase>());
    }

    PaintData::DataObjectBase documentData;
    PaintData::DataMaterial materialData;
    PaintData::DataMaterialStack stackData;
    std::vector<std::unique_ptr<PaintData::DataObjectBase>> dataObjects;
    std::uint64_t nextUid = 1000;
    EngineObjectRegistry registry;
    EngineFactoryMap factories;
    EngineBuildContext context{&registry, &factories, nullptr, nullptr};
    EngineDirtyNodeList dirty;
    std::uint64_t pass = 0;
    std::unique_ptr<EngineDocument> document;
    std::unique_ptr<EngineMaterial> material;
    std::unique_ptr<EngineMaterialStack> stack;
    // Destroyed first, last made first.
    struct ReverseOwner {
        std::vector<std::unique_ptr<EngineObjectBase>> items;
        void push_back(std::unique_ptr<EngineObjectBase> o) { items.push_back(std::move(o)); }
        ~ReverseOwner()
        {
            while (!items.empty())
                items.pop_back();
        }
    } objects;
};

} // namespace Zdk::PaintEngine::Testing
