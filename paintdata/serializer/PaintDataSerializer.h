#pragma once
// The serializer of paint documents: documents carry the paint-data version
// that wrote them, and older ones are brought to the current version by one
// upgrade step per stored version before they become live data.

#include "paintdata/encoding/DataSerializer.h"
#include "paintdata/encoding/DataUpdaterRegistration.h"
#include "paintdata/serializer/UpgradeResourceServices.h"

#include <cstdint>
#include <vector>

// The number of upgrade steps, and so the current paint-data version: step N
// upgrades version N to N + 1. The step table is generated from this number.
#define ZDK_PAINT_DATA_STEP_COUNT 78

namespace Zdk {

class AbstractArchive;

class PaintDataSerializer final : public IDataSerializer
{
public:
    static PaintDataSerializer& instance();

    static constexpr std::uint64_t version() { return ZDK_PAINT_DATA_STEP_COUNT; }
    std::uint64_t currentVersion() const override { return version(); }

private:
    PaintDataSerializer() = default;
};

// What the paint document loader hands to the steps of one decode. Other
// callers of the paint chain (embedded paint data of presets) pass none.
class PaintDataSerializerContext final : public DataSerializerUserData
{
public:
    PaintDataSerializerContext(AbstractArchive* projectArchive = nullptr, ResourceContext* resources = nullptr)
        : archive(projectArchive), resourceContext(resources)
    {
    }

    // The project archive being read; not owned, may be null.
    AbstractArchive* archive = nullptr;
    // The resource context the document is read into; not owned, may be null.
    ResourceContext* resourceContext = nullptr;
    // Resources that steps created; the caller takes them over after the decode.
    std::vector<UpgradeResourceHandle> createdResources;
};

// The context of a paint decode, or null: other user data counts as none.
inline PaintDataSerializerContext* paintDataContext(DataSerializerUserData* userData)
{
    return dynamic_cast<PaintDataSerializerContext*>(userData);
}

} // namespace Zdk

// Each step's unit defines an anchor function that the serializer refers to,
// so that linking the serializer links every step and its registration runs.
#define ZDK_DECLARE_PAINT_DATA_STEP_ANCHOR(z, n, unused) void linkStep##n();

// Registers step N (the class Zdk::_PaintDataSerializer_N) from its source unit, at file scope.
#define ZDK_REGISTER_PAINT_DATA_STEP(N)                                                              \
    namespace Zdk::PaintDataSteps {                                                                  \
    [[maybe_unused]] IDataUpdater* const registeredStep##N =                                         \
        registerDataUpdater<PaintDataSerializer, _PaintDataSerializer_##N>();                        \
    void linkStep##N() {}                                                                            \
    }
