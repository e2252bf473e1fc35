#include "colormanagement/WorkflowDefaults.h"

namespace Zdk::ColorManagementController {

namespace {

const QString kSrgb = QStringLiteral("sRGB IEC61966-2.1");
const QString kLinearSrgb = QStringLiteral("Linear sRGB IEC61966-2.1");
const QString kAcesCg = QStringLiteral("ACEScg ACES Working Space AMPAS S-2014-004");
const QString kLinearCorvaneRgb = QStringLiteral("Linear Corvane RGB (1998)");

} // namespace

QStringList zubWorkingColorSpaces()
{
    return {kLinearSrgb, kAcesCg, kLinearCorvaneRgb};
}

QString zubStandardSrgbColorSpace()
{
    return kSrgb;
}

bool isZubWorkingColorSpace(const QString& name)
{
    return zubWorkingColorSpaces().contains(name);
}

ZubSettings defaultZubSettings()
{
    ZubSettings settings;
    settings.colorSpaceBitmapInt8 = settings.colorSpaceBitmapInt16 = settings.colorSpaceProceduralSource = kSrgb;
    settings.colorSpaceExportInt8 = settings.colorSpaceExportInt16 = kSrgb;
    settings.colorSpaceBitmapFloat = settings.colorSpaceExportFloat = settings.workingColorSpace = kLinearSrgb;
    settings.renderingIntent = 0;
    settings.useEmbeddedICC = true;
    return settings;
}

// The OpenColorIO engine and the reader of Zub preset files are not part of
// this build: building an engine from the OCIO variable and parsing the preset
// file both count as failing, which gives the fallbacks a failure gives.
std::optional<ColorManagementWorkflow> workflowFromEnvironment()
{
    if (hasOCIOEnvironmentVariable()) {
        OCIOSettings settings;
        settings.colorConfigFilepath = ocioEnvironmentVariable();
        settings.fromEnvironmentVariable = true;
        settings.autoDetectMethod = 1;
        return settings;
    }
    if (hasZubPresetEnvironmentVariable())
        return ZubSettings{};
    return std::nullopt;
}

ColorManagementWorkflow defaultWorkflow()
{
    return LegacySettings{};
}

} // namespace Zdk::ColorManagementController
