#include "paintdata/settings/SettingsData.h"

#include "paintdata/DataClassDefinition.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/model/DataContext.h"

#include <QCoreApplication>

namespace Zdk {

ZDK_DATA_CLASS_DEFINE(CameraTransformationData, PaintData::DataObjectBase, ZDK_CameraTransformationData_MEMBERS)
ZDK_DATA_CLASS_DEFINE(CameraSettingsData, PaintData::DataObjectBase, ZDK_CameraSettingsData_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DisplacementTessellationData, PaintData::DataObjectBase, ZDK_DisplacementTessellationData_MEMBERS)
ZDK_DATA_CLASS_DEFINE(ShaderData, PaintData::DataObjectBase, ZDK_ShaderData_MEMBERS)

void registerSettingsDataClasses(DataTypeRegistry& registry)
{
    registry.findOrCreateObjectFactory<CameraTransformationData>();
    registry.findOrCreateObjectFactory<CameraSettingsData>();
    registry.findOrCreateObjectFactory<DisplacementTessellationData>();
    registry.findOrCreateObjectFactory<ShaderData>();
}

std::unique_ptr<DataContext> createDefaultCameraSettings()
{
    auto context = std::make_unique<DataContext>();
    const Object root = context->createObject(CameraSettingsData::staticTypeDescription()->name);
    context->setRoot(root);
    const Object camera = context->createObject(CameraTransformationData::staticTypeDescription()->name);
    if (root.isNull() || camera.isNull())
        return context; // the classes are not registered
    // Written directly: a new document has nobody to notify and nothing to undo.
    auto* raw = static_cast<CameraTransformationData*>(camera.rawData());
    raw->label = QCoreApplication::translate("CameraSettings", "Default camera").toUtf8().toStdString();
    raw->position.z = 2.0f;
    root.setObject("defaultCamera", camera);
    root.setObject("selectedCamera", camera);
    return context;
}

} // namespace Zdk
