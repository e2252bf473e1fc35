#pragma once
// Settings documents built with the data-model machinery: the cameras of a
// project and the shader settings with their displacement tessellation.

#include "paintdata/DataObjectBase.h"
#include "paintdata/DataTweaks.h"
#include "zdkqt/CameraConversions.h"

#include <memory>

namespace Zdk {

class DataContext;
class DataTypeRegistry;

inline constexpr PaintData::Float4 defaultCameraRotation{0, 0, 0, 1};
inline constexpr PaintData::Float2 defaultFilmSize{20.7264f, 15.5448f};

// One camera; the default focal length gives a 50 degree vertical field of
// view on the default film height.
class CameraTransformationData : public PaintData::DataObjectBase
{
#define ZDK_CameraTransformationData_MEMBERS(M)                                           \
    M(ByteArray, label, void, 0, {})                                                      \
    M(Enum, type, void, 0, {})                                                            \
    M(Float3, position, void, 0, {})                                                      \
    M(Float4, rotation, void, 0, {defaultCameraRotation})                                 \
    M(Float, focalLength, void, 0, {focalLengthFromFieldOfView(0.87266463f, 15.5448f)})   \
    M(Float2, filmSize, void, 0, {defaultFilmSize})                                       \
    M(Float, focusDistance, void, 0, {2.5f})                                              \
    M(Float, aperture, void, 0, {})                                                       \
    M(Float, orthographicHeight, void, 0, {1.0f})                                         \
    M(UInt, features, void, 0, {})
    ZDK_DATA_CLASS_BODY(CameraTransformationData, ZDK_CameraTransformationData_MEMBERS)
};

class CameraSettingsData : public PaintData::DataObjectBase
{
#define ZDK_CameraSettingsData_MEMBERS(M)                                   \
    M(WeakRef, selectedCamera, CameraTransformationData, 0, {})             \
    M(Pointer, defaultCamera, CameraTransformationData, 0, {})              \
    M(PointerArray, sceneCameras, CameraTransformationData, 0, {})
    ZDK_DATA_CLASS_BODY(CameraSettingsData, ZDK_CameraSettingsData_MEMBERS)
};

class DisplacementTessellationData : public PaintData::DataObjectBase
{
#define ZDK_DisplacementTessellationData_MEMBERS(M)     \
    M(Enum, source_channel, void, 0, {})                \
    M(Float, scale, void, 0, {})                        \
    M(Enum, subdiv_mode, void, 0, {})                   \
    M(Float, subdiv_count, void, 0, {1.0f})             \
    M(Float, max_length, void, 0, {64.0f})              \
    M(Bool, enable, void, 0, {true})
    ZDK_DATA_CLASS_BODY(DisplacementTessellationData, ZDK_DisplacementTessellationData_MEMBERS)
};

class ShaderData : public PaintData::DataObjectBase
{
#define ZDK_ShaderData_MEMBERS(M)                                        \
    M(ByteArray, name, void, 0, {})                                      \
    M(ByteArray, shaderUrl, void, FieldFlag_ResourceUrl, {})             \
    M(PointerArray, tweaks, PaintData::DataTweakBase, 0, {})             \
    M(Pointer, dispTess, DisplacementTessellationData, 0, {})
    ZDK_DATA_CLASS_BODY(ShaderData, ZDK_ShaderData_MEMBERS)
};

// Registers the four settings classes by type name.
void registerSettingsDataClasses(DataTypeRegistry& registry);

// A new context, owned by the caller, whose root holds one default camera,
// selected, labelled "Default camera" and placed at (0, 0, 2). Needs the
// settings classes registered.
std::unique_ptr<DataContext> createDefaultCameraSettings();

} // namespace Zdk
