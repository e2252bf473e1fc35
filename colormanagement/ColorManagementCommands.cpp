#include "colormanagement/ColorManagementCommands.h"

#include "colormanagement/ColorManagementMembers.h"
#include "colormanagement/ConfigFileHash.h"
#include "paintdata/Object.h"
#include "paintdata/Primitive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/undo/DataEditController.h"

#include <QCoreApplication>

#include <cstdint>

namespace Zdk::ColorManagementController {

namespace {

QString title(const char* text)
{
    return QCoreApplication::translate("ColorManagementController", text);
}

// Closes the macro however the command leaves; a macro that received no
// step leaves no undo entry.
class MacroScope {
public:
    MacroScope(DataEditController& controller, const QString& title)
        : controller_(controller)
    {
        controller_.startMacro(title);
    }
    ~MacroScope() { controller_.endMacro(); }
    MacroScope(const MacroScope&) = delete;
    MacroScope& operator=(const MacroScope&) = delete;

private:
    DataEditController& controller_;
};

void setText(const Object& object, const char* member, const QString& value, DataEditController& controller)
{
    const std::string bytes = value.toStdString();
    if (object.getPrimitive(member).asString() != bytes)
        controller.setObjectPrimitive(object, QString::fromLatin1(member), Primitive(PaintData::ByteArray(bytes)));
}

void setEnum(const Object& object, const char* member, std::uint32_t value, DataEditController& controller)
{
    if (object.getPrimitive(member).asEnum().value != value)
        controller.setObjectPrimitive(object, QString::fromLatin1(member), Primitive(PaintData::EnumBase{value}));
}

void setBool(const Object& object, const char* member, bool value, DataEditController& controller)
{
    if (object.getPrimitive(member).asBool() != value)
        controller.setObjectPrimitive(object, QString::fromLatin1(member), Primitive(value));
}

void setColorSpaces(const Object& object, const ColorSpaceSettings& settings, DataEditController& controller)
{
    for (const auto& [member, field] : colorSpaceMembers)
        setText(object, member, settings.*field, controller);
}

Object ensureData(const Object& document, const char* member, const char* type, DataContext* context,
                  DataEditController& controller)
{
    if (Object existing = document.getObject(member); existing.isValid())
        return existing;
    Object created = context->createObject(type);
    controller.setObject(document, QString::fromLatin1(member), created);
    return created;
}

} // namespace

void applyWorkflow(const Object& document, const ColorManagementWorkflow& workflow, DataEditController& controller)
{
    std::visit(
        [&](const auto& settings) {
            using T = std::decay_t<decltype(settings)>;
            if constexpr (std::is_same_v<T, LegacySettings>)
                setLegacyMode(document, settings, controller);
            else if constexpr (std::is_same_v<T, OCIOSettings>)
                setOCIOMode(document, settings, controller);
            else
                setZubMode(document, settings, controller);
        },
        workflow);
}

void setLegacyMode(const Object& document, const LegacySettings&, DataEditController& controller)
{
    const MacroScope macro(controller, title("Set Legacy Color Management Mode"));
    setEnum(document, "colorManagementWorkflow", 0, controller);
}

void setOCIOMode(const Object& document, const OCIOSettings& settings, DataEditController& controller)
{
    const MacroScope macro(controller, title("Set OCIO Color Management Mode"));
    const Object ocio = ensureOCIOData(document, document.context(), controller);
    setColorSpaces(ocio, settings, controller);
    setText(ocio, "colorConfigFilepath", settings.colorConfigFilepath, controller);
    setText(ocio, "colorConfigHash", fileContentHash(settings.colorConfigFilepath), controller);
    setBool(ocio, "fromEnvironmentVariable", settings.fromEnvironmentVariable, controller);
    setEnum(ocio, "autoDetectMethod", std::uint32_t(settings.autoDetectMethod), controller);
    setText(ocio, "colorSpaceStandardSRGB", settings.colorSpaceStandardSRGB, controller);
    setEnum(document, "colorManagementWorkflow", 1, controller);
}

void setZubMode(const Object& document, const ZubSettings& settings, DataEditController& controller)
{
    const MacroScope macro(controller, title("Set Zub Color Management Mode"));
    const Object zub = ensureZubData(document, document.context(), controller);
    setColorSpaces(zub, settings, controller);
    setText(zub, "workingColorSpace", settings.workingColorSpace, controller);
    setEnum(zub, "renderingIntent", std::uint32_t(settings.renderingIntent), controller);
    setBool(zub, "useEmbeddedICC", settings.useEmbeddedICC, controller);
    setEnum(document, "colorManagementWorkflow", 2, controller);
}

Object ensureOCIOData(const Object& document, DataContext* context, DataEditController& controller)
{
    return ensureData(document, "colorManagementOCIO", "DataColorManagementOCIO", context, controller);
}

Object ensureZubData(const Object& document, DataContext* context, DataEditController& controller)
{
    return ensureData(document, "colorManagementZub", "DataColorManagementZub", context, controller);
}

} // namespace Zdk::ColorManagementController
