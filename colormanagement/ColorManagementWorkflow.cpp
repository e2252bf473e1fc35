#include "colormanagement/ColorManagementWorkflow.h"

#include "colormanagement/ColorManagementMembers.h"
#include "paintdata/Object.h"
#include "paintdata/Primitive.h"

#include <QtGlobal>

namespace Zdk::ColorManagementController {

namespace {

QString text(const Object& object, const char* member)
{
    return QString::fromStdString(object.getPrimitive(member).asString());
}

void readColorSpaces(const Object& object, ColorSpaceSettings& settings)
{
    for (const auto& [member, field] : colorSpaceMembers)
        settings.*field = text(object, member);
}

} // namespace

ColorManagementWorkflow workflowFromDocument(const Object& document)
{
    const std::uint32_t workflow = document.getPrimitive("colorManagementWorkflow").asEnum().value;
    if (workflow == 0)
        return LegacySettings{};
    if (workflow == 1) {
        OCIOSettings settings;
        if (const Object ocio = document.getObject("colorManagementOCIO"); ocio.isValid()) {
            readColorSpaces(ocio, settings);
            settings.colorConfigFilepath = text(ocio, "colorConfigFilepath");
            settings.fromEnvironmentVariable = ocio.getPrimitive("fromEnvironmentVariable").asBool();
            settings.autoDetectMethod = std::int32_t(ocio.getPrimitive("autoDetectMethod").asEnum().value);
            settings.colorSpaceStandardSRGB = text(ocio, "colorSpaceStandardSRGB");
        }
        return settings;
    }
    ZubSettings settings;
    if (const Object zub = document.getObject("colorManagementZub"); zub.isValid()) {
        readColorSpaces(zub, settings);
        settings.workingColorSpace = text(zub, "workingColorSpace");
        settings.renderingIntent = std::int32_t(zub.getPrimitive("renderingIntent").asEnum().value);
        settings.useEmbeddedICC = zub.getPrimitive("useEmbeddedICC").asBool();
    }
    return settings;
}

bool isComplete(const ColorManagementWorkflow& workflow)
{
    const auto allSet = [](const ColorSpaceSettings& settings) {
        for (const auto& [member, field] : colorSpaceMembers)
            if ((settings.*field).isEmpty())
                return false;
        return true;
    };
    if (const auto* ocio = std::get_if<OCIOSettings>(&workflow))
        return allSet(*ocio) && !ocio->colorSpaceStandardSRGB.isEmpty();
    if (const auto* zub = std::get_if<ZubSettings>(&workflow))
        return allSet(*zub) && !zub->workingColorSpace.isEmpty();
    return true;
}

bool hasOCIOEnvironmentVariable() { return qEnvironmentVariableIsSet("OCIO"); }
QString ocioEnvironmentVariable() { return qEnvironmentVariable("OCIO"); }
bool hasZubPresetEnvironmentVariable() { return qEnvironmentVariableIsSet("TINTOR_ZUB_CONFIG"); }
QString zubPresetEnvironmentVariable() { return qEnvironmentVariable("TINTOR_ZUB_CONFIG"); }

} // namespace Zdk::ColorManagementController
