#pragma once
// Stand-in for the root of the engine document (subsystem 13, folder
// paintengine/): what the graph needs of it, the dirty-node list its nodes
// queue themselves in and the generation counter of the reference loop
// search. The engine document of subsystem 13 replaces it.
#include "paintengine/graph/EngineDagNodeBase.h"
#include "paintengine/graph/EngineObjectBase.h"

#include <cstdint>

namespace Zdk::PaintEngine {

class EngineDocument : public EngineObjectBase {
public:
    // The dirty-node list belongs to the engine core; the document points to it.
    EngineDocument(PaintData::DataObjectBase* data, EngineDirtyNodeList* dirtyNodes)
        : EngineObjectBase(nullptr, data), dirtyNodes(dirtyNodes)
    {
    }
    // A root of change notifications: nothing goes further.
    void postToDocument(const EngineMemberRef&) override {}

    EngineDirtyNodeList* dirtyNodes;
    std::uint32_t searchGeneration = 0;
};

} // namespace Zdk::PaintEngine
