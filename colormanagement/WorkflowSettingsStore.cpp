#include "colormanagement/WorkflowSettingsStore.h"

#include "colormanagement/ConfigFileHash.h"
#include "colormanagement/WorkflowDefaults.h"

#include <QSettings>

#include <array>
#include <utility>

namespace Zdk {

namespace {

const QString kType = QStringLiteral("workflowType");

// The seven colour spaces keep the "ocio_" prefix for the Zub workflow too.
const std::array<std::pair<const char*, QString ColorSpaceSettings::*>, 7> colorSpaceKeys{{
    {"ocio_colorspace8BitImages", &ColorSpaceSettings::colorSpaceBitmapInt8},
    {"ocio_colorspace16BitImages", &ColorSpaceSettings::colorSpaceBitmapInt16},
    {"ocio_colorspaceFloatImages", &ColorSpaceSettings::colorSpaceBitmapFloat},
    {"ocio_colorspaceMaterial", &ColorSpaceSettings::colorSpaceProceduralSource},
    {"ocio_colorspace8BitExport", &ColorSpaceSettings::colorSpaceExportInt8},
    {"ocio_colorspace16BitExport", &ColorSpaceSettings::colorSpaceExportInt16},
    {"ocio_colorspaceFloatExport", &ColorSpaceSettings::colorSpaceExportFloat},
}};

void writeColorSpaces(QSettings& store, const ColorSpaceSettings& settings)
{
    for (const auto& [key, field] : colorSpaceKeys)
        store.setValue(QString::fromLatin1(key), settings.*field);
}

void readColorSpaces(QSettings& store, ColorSpaceSettings& settings)
{
    for (const auto& [key, field] : colorSpaceKeys)
        settings.*field = store.value(QString::fromLatin1(key), QString()).toString();
}

} // namespace

void writeWorkflow(QSettings& store, const ColorManagementWorkflow& workflow)
{
    if (const auto* ocio = std::get_if<OCIOSettings>(&workflow)) {
        writeColorSpaces(store, *ocio);
        store.setValue(kType, 1);
        store.setValue(QStringLiteral("ocio_configFilePath"), ocio->colorConfigFilepath);
        store.setValue(QStringLiteral("ocio_configFileHash"), configFileHash(ocio->colorConfigFilepath));
        store.setValue(QStringLiteral("ocio_autoDetectMethod"), ocio->autoDetectMethod);
        store.setValue(QStringLiteral("ocio_colorSpaceStandardSRGB"), ocio->colorSpaceStandardSRGB);
    } else if (const auto* zub = std::get_if<ZubSettings>(&workflow)) {
        writeColorSpaces(store, *zub);
        store.setValue(kType, 2);
        store.setValue(QStringLiteral("zub_workingColorSpace"), zub->workingColorSpace);
        store.setValue(QStringLiteral("zub_renderingIntent"), zub->renderingIntent);
        store.setValue(QStringLiteral("zub_useEmbeddedICC"), zub->useEmbeddedICC);
    } else {
        store.setValue(kType, 0);
    }
}

ColorManagementWorkflow readWorkflow(QSettings& store)
{
    const int type = store.value(kType, 0).toInt();
    if (type == 1) {
        OCIOSettings settings;
        readColorSpaces(store, settings);
        settings.colorConfigFilepath = store.value(QStringLiteral("ocio_configFilePath"), QString()).toString();
        settings.autoDetectMethod = readAutoDetectMethod(store);
        settings.colorSpaceStandardSRGB = store.value(QStringLiteral("ocio_colorSpaceStandardSRGB"), QString()).toString();
        // A configuration that changed would get its own defaults from an
        // OpenColorIO engine; without one the stored settings stand.
        return settings;
    }
    if (type == 2) {
        const ZubSettings defaults = ColorManagementController::defaultZubSettings();
        ZubSettings settings = defaults;
        readColorSpaces(store, settings);
        settings.workingColorSpace =
            store.value(QStringLiteral("zub_workingColorSpace"), defaults.workingColorSpace).toString();
        settings.renderingIntent = store.value(QStringLiteral("zub_renderingIntent"), defaults.renderingIntent).toInt();
        settings.useEmbeddedICC = store.value(QStringLiteral("zub_useEmbeddedICC"), defaults.useEmbeddedICC).toBool();
        return ColorManagementController::isZubWorkingColorSpace(settings.workingColorSpace) ? settings : defaults;
    }
    return LegacySettings{};
}

std::int32_t readAutoDetectMethod(QSettings& store)
{
    return store.value(QStringLiteral("ocio_autoDetectMethod"), 1).toInt();
}

} // namespace Zdk
