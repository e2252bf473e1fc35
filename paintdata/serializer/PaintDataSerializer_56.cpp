// Version 56 to 57: the document's UV-tile default becomes a project workflow,
// taking into account whether the mesh import split materials per UV tile.
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

constexpr std::uint32_t workflowTextureSetPerMaterial = 0;
constexpr std::uint32_t workflowMaterialPerUvTile = 1;
constexpr std::uint32_t workflowUvTiles = 2;

// Whether the project's imported scene was split into one material per UV tile.
bool splitMaterialsPerUdim(PaintDataSerializerContext* context)
{
    IUpgradeResourceServices* services = upgradeResourceServices();
    if (!context || !context->resourceContext || !services)
        return false;
    AbstractArchive* archive = services->archiveOf(context->resourceContext);
    const QUrl scene(QStringLiteral("paint/scene.assbin"));
    if (!archive || !archive->containsPath(scene))
        return false;
    return archive->readMetadata(scene).value(QStringLiteral("SPLIT_MATERIALS_PER_UDIM")).toBool();
}

} // namespace

class _PaintDataSerializer_56 final : public PaintDataUpgradeStep<56>
{
public:
    void update(DynamicValue& root, DataSerializerUserData* userData) override
    {
        if (!hasTypeName(root, "DataDocument"))
            return;
        const bool uvTilesByDefault = readMember<bool>(root, "useUVTilesDefault");
        const std::uint32_t workflow = uvTilesByDefault ? workflowUvTiles
                                       : splitMaterialsPerUdim(paintDataContext(userData)) ? workflowMaterialPerUvTile
                                                                                          : workflowTextureSetPerMaterial;
        root.member("projectWorkflow") = enumValue(workflow);
        root.removeMember("useUVTilesDefault");
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(56)
