#pragma once
// Every data class of the paint data model, in registration order.

#define ZDK_PAINTDATA_CLASSES(X)        \
    X(DataObjectBase)                   \
    X(DataTweakBase)                    \
    X(DataTweakBool)                    \
    X(DataTweakInt)                     \
    X(DataTweakInt2)                    \
    X(DataTweakInt3)                    \
    X(DataTweakInt4)                    \
    X(DataTweakFloat)                   \
    X(DataTweakFloat2)                  \
    X(DataTweakFloat3)                  \
    X(DataTweakFloat4)                  \
    X(DataTweakByteArray)               \
    X(DataTweakResourceUrl)             \
    X(Data2DTransformation)             \
    X(DataActionBase)                   \
    X(DataActionSeparator)              \
    X(DataActionAnchor)                 \
    X(DataActionBrushBase)              \
    X(DataActionClone)                  \
    X(DataActionDecal)                  \
    X(DataActionEraser)                 \
    X(DataActionFill)                   \
    X(DataActionFilterBase)             \
    X(DataActionFilterCompareOp)        \
    X(DataActionFilterLevels)           \
    X(DataActionFilterProcedural)       \
    X(DataActionFilterColorSelection)   \
    X(DataActionGroup)                  \
    X(DataActionPaintBase)              \
    X(DataActionPaint)                  \
    X(DataActionPaintProj)              \
    X(DataActionSmudge)                 \
    X(DataAdditionalMap)                \
    X(DataBitmap)                       \
    X(DataBlending)                     \
    X(DataBrush)                        \
    X(DataChannel)                      \
    X(DataColor)                        \
    X(DataColorManagementBase)          \
    X(DataColorManagementOCIO)          \
    X(DataColorManagementZub)           \
    X(DataColorSpaceOverride)           \
    X(DataDecalHitBase)                 \
    X(DataDecalHitPunctual)             \
    X(DataDecalHitRect)                 \
    X(DataDocument)                     \
    X(DataEmitterBase)                  \
    X(DataEmitterPhysics)               \
    X(DataEmitterStroke)                \
    X(DataEmitterStroke3D)              \
    X(DataUIntBox)                      \
    X(DataInt2Box)                      \
    X(DataByteArrayBox)                 \
    X(DataGridDeformation)              \
    X(DataGridVertex)                   \
    X(DataLayerBase)                    \
    X(DataLayerPaintBase)               \
    X(DataLayerColor)                   \
    X(DataLayerGroup)                   \
    X(DataLayerInstance)                \
    X(DataLevels)                       \
    X(DataMaterial)                     \
    X(DataMaterialStack)                \
    X(DataProcedural)                   \
    X(DataProceduralIOBase)             \
    X(DataProceduralInput)              \
    X(DataProceduralInputsSource)       \
    X(DataProceduralOutput)             \
    X(DataReference)                    \
    X(DataReferenceBinding)             \
    X(DataSelectionNode)                \
    X(DataSourceBase)                   \
    X(DataSourceBitmap)                 \
    X(DataSourceProcedural)             \
    X(DataSourceReference)              \
    X(DataSourceUniform)                \
    X(DataSourceUniformJitter)          \
    X(DataStackActions)                 \
    X(DataStackLayers)                  \
    X(DataStroke)                       \
    X(DataStrokeKey)                    \
    X(DataStroke3D)                     \
    X(DataStroke3DKey)                  \
    X(DataTimelineKey)                  \
    X(DataUVTile)                       \
    X(DataLayersPreset)                 \
    X(DataSmartMask)

namespace Zdk::PaintData {

#define ZDK_PAINTDATA_FORWARD(CLASS) class CLASS;
ZDK_PAINTDATA_CLASSES(ZDK_PAINTDATA_FORWARD)
#undef ZDK_PAINTDATA_FORWARD

} // namespace Zdk::PaintData
