#pragma once
// The colour-management workflow of a project: legacy (no colour engine),
// OpenColorIO with a configuration, or the Zub colour engine with ICC
// profiles, each with its settings. The alternative's index is the value of
// the document's member colorManagementWorkflow.
#include <QString>

#include <cstdint>
#include <variant>

namespace Zdk {

class Object;

// The default colour spaces of a colour-managed workflow.
struct ColorSpaceSettings {
    QString colorSpaceBitmapInt8;
    QString colorSpaceBitmapInt16;
    QString colorSpaceBitmapFloat;
    QString colorSpaceProceduralSource;
    QString colorSpaceExportInt8;
    QString colorSpaceExportInt16;
    QString colorSpaceExportFloat;
    bool operator==(const ColorSpaceSettings&) const = default;
};

struct LegacySettings {
    bool operator==(const LegacySettings&) const = default;
};

// autoDetectMethod: 0 disabled, 1 parse the file name, 2 the configuration's file rules.
struct OCIOSettings : ColorSpaceSettings {
    QString colorConfigFilepath;
    bool fromEnvironmentVariable = false;
    std::int32_t autoDetectMethod = 1;
    QString colorSpaceStandardSRGB;
    bool operator==(const OCIOSettings&) const = default;
};

// renderingIntent: 0 perceptual, 1 saturation, 2 relative, 3 absolute colorimetric.
struct ZubSettings : ColorSpaceSettings {
    QString workingColorSpace;
    std::int32_t renderingIntent = 0;
    bool useEmbeddedICC = true;
    bool operator==(const ZubSettings&) const = default;
};

namespace ColorManagementController {

using ColorManagementWorkflow = std::variant<LegacySettings, OCIOSettings, ZubSettings>;

// The workflow a DataDocument stores; a colour-managed workflow whose settings
// object is missing reads as that workflow's defaults. Throws the data
// model's DataException for a null document.
ColorManagementWorkflow workflowFromDocument(const Object& document);
// Whether the workflow names every colour space it needs.
bool isComplete(const ColorManagementWorkflow& workflow);

// The environment, read at each call; a variable set to an empty value exists.
bool hasOCIOEnvironmentVariable();
QString ocioEnvironmentVariable();
bool hasZubPresetEnvironmentVariable();
QString zubPresetEnvironmentVariable();

} // namespace ColorManagementController

using ColorManagementWorkflow = ColorManagementController::ColorManagementWorkflow;

} // namespace Zdk
