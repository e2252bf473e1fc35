// Applying an image-editor brush to a paint tool: the brush's settings, read
// from its file again, become members of the tool's action, brush and stroke
// emitter, all in one undo step.
#include "paintdata/DataType.h"
#include "paintdata/DataValueTypes.h"
#include "paintdata/Object.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveLog.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/undo/DataEditController.h"
#include "resources/brushes/GnwResource.h"
#include "resources/brushes/QvBrush.h"
#include "resources/brushes/gnw/BrushSettings.h"
#include "resources/brushes/gnw/GnwFile.h"
#include "zdkqt/QIODeviceStream.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("Gnw Resource");
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
// The record's control kinds after the reader's mapping.
constexpr int kPenPressure = 2;
constexpr int kStrokeDirection = 5;

QString tr(const char* text)
{
    return QCoreApplication::translate("Zdk::QvBrush", text);
}

bool isA(const Object& object, const char* typeName)
{
    const DataType* type = object.isValid() ? object.type() : nullptr;
    return type && type->inherits(typeName);
}

// One target object and the controller that records its changes; each change
// is one command named after the member, inside the open macro.
struct DataEditHandle
{
    Object target;
    DataEditController& controller;

    void setFloat(const char* member, float value) const { set(member, Primitive(value)); }
    void setBool(const char* member, bool value) const { set(member, Primitive(value)); }
    void setEnum(const char* member, std::uint32_t value) const { set(member, Primitive(PaintData::EnumBase{value})); }
    void setMask(const char* member, std::uint64_t value) const { set(member, Primitive(value)); }
    void set(const char* member, const Primitive& value) const
    {
        controller.setObjectPrimitive(target, QString::fromLatin1(member), value, QString());
    }
};

struct BrushFileSettings
{
    Gnw::BrushSettings settings;
    int opacity = 100;
    int flow = 100;
};

// The brush's settings, or nothing with the reason in `error`. (No
// std::expected here: the clang-14 fuzz build compiles this library.)
std::optional<BrushFileSettings> readBrush(const QvBrush& brush, QString& error)
{
    const FileUrl url = brush.brushFile()->fileUrl();
    const QString fileName = url.resolvedUrl().fileName(QUrl::FullyDecoded);
    ArchiveDevice device(url.archive(), url.resolvedUrl(), QIODevice::ReadOnly);
    if (!device.isOpen()) {
        error = tr("Unable to open gnw file '%1'").arg(fileName);
        return std::nullopt;
    }
    std::optional<Gnw::GnwFile> file;
    {
        Stream::QIODeviceStream stream{Stream::details::QIODevice_Device(device.device())};
        file = Gnw::readGnwFile(stream, Gnw::SkipPixelData);
    }
    device.close();
    if (!file) {
        error = tr("Unable to parse gnw file '%1'").arg(fileName);
        return std::nullopt;
    }
    const auto index = static_cast<std::uint32_t>(brush.index());
    if (index >= file->presetCount()) {
        error = tr("Unable to load brush '%1' from gnw file '%2'").arg(brush.brushName(), fileName);
        return std::nullopt;
    }
    BrushFileSettings read;
    Gnw::convertPreset(*file, read.settings, index);
    read.opacity = Gnw::toolOpacity(*file, index);
    read.flow = Gnw::toolFlow(*file, index);
    return read;
}

// Empty on success, else why nothing was changed.
QString translate(const QvBrush& brush, const Object& tool, DataEditController& controller)
{
    QString error;
    const std::optional<BrushFileSettings> read = readBrush(brush, error);
    if (!read)
        return error;
    const Gnw::BrushSettings& settings = read->settings;
    const Gnw::BrushPartSettings& part = settings.brush;
    const Gnw::BrushTip& tip = part.tip;

    DataContext* context = tool.context();
    const Object brushObject = tool.getObject("brush");
    if (!isA(brushObject, "DataBrush"))
        return tr("The tool has no brush");
    Object emitter = brushObject.getObject("stampsEmitter");
    if (!isA(emitter, "DataEmitterStroke")) {
        emitter = context->createObject("DataEmitterStroke");
        controller.setObject(brushObject, QStringLiteral("stampsEmitter"), emitter, QString());
    }
    const DataEditHandle action{tool, controller};
    const DataEditHandle brushEdit{brushObject, controller};
    const DataEditHandle stroke{emitter, controller};

    action.setMask("channelTypes", std::numeric_limits<std::uint64_t>::max());
    action.setFloat("opacity", float(read->opacity) / 100.0f);
    brushEdit.setFloat("brushSize", std::trunc(tip.diameter / 6.66f * 100.0f) / 100.0f / 100.0f);
    brushEdit.setEnum("brushSizeSpace", 1);
    stroke.setBool("pressureSizeEnabled", false);
    stroke.setBool("followPath", false);
    bool followPath = false;
    if (part.useTipDynamics) {
        brushEdit.setFloat("brushSizeJitter", (1.0f - part.sizeDynamics.minimum) * part.sizeDynamics.jitter);
        if (part.sizeDynamics.control == kPenPressure) {
            stroke.setBool("pressureSizeEnabled", true);
            stroke.setFloat("pressureSizeMinimum", part.sizeDynamics.minimum);
        }
        if (part.angleDynamics.control == kStrokeDirection) {
            stroke.setBool("followPath", true);
            followPath = true;
        }
    } else {
        brushEdit.setFloat("brushSizeJitter", 0.0f);
    }

    stroke.setBool("pressureFlowEnabled", false);
    action.setEnum("stampBlendingMode", 0);
    const float percent = float(read->flow) / 100.0f;
    float flow = percent;
    if (part.usePaintDynamics) {
        const Gnw::DynamicsSettings& flowDynamics = part.flowDynamics;
        const Gnw::DynamicsSettings& opacityDynamics = part.opacityDynamics;
        float jitter = flowDynamics.jitter;
        if (flowDynamics.jitter > 0 && percent > 0) {
            flow = std::min((1.0f + flowDynamics.jitter) * percent, 1.0f);
            jitter = 1.0f - (1.0f - flowDynamics.jitter) * percent / flow;
        }
        if (opacityDynamics.jitter > 0) {
            if (jitter == 0.0f)
                action.setEnum("stampBlendingMode", 1);
            jitter = std::min(opacityDynamics.jitter + jitter, 1.0f);
        }
        brushEdit.setFloat("flowJitter", jitter);
        const bool flowPressure = flowDynamics.control == kPenPressure;
        const bool opacityPressure = opacityDynamics.control == kPenPressure;
        if (flowPressure || opacityPressure) {
            stroke.setBool("pressureFlowEnabled", true);
            stroke.setFloat("pressureFlowMinimum", std::min(flowPressure ? flowDynamics.minimum : 1.0f,
                                                            opacityPressure ? opacityDynamics.minimum : 1.0f));
            if (opacityPressure && !flowPressure)
                action.setEnum("stampBlendingMode", 1);
        }
    } else {
        brushEdit.setFloat("flowJitter", 0.0f);
    }
    brushEdit.setFloat("flow", flow);

    // The editor's counter-clockwise angle becomes the tool's clockwise rotation.
    float rotation = tip.angle == 0.0f ? 0.0f : (1.0f - tip.angle) * kTwoPi;
    if (followPath)
        rotation -= kHalfPi;
    if (rotation < 0)
        rotation += kTwoPi;
    if (rotation >= kTwoPi)
        rotation -= kTwoPi;
    stroke.setFloat("rotation", rotation);
    stroke.setFloat("rotationJitter", part.angleDynamics.jitter * kPi);

    if (tip.useScatter) {
        stroke.setFloat("positionJitter", tip.scatterDynamics.jitter * 0.5f);
        stroke.setBool("positionJitterBothAxes", tip.bothAxes);
        stroke.setEnum("positionJitterDistribution", 0);
    } else {
        stroke.setFloat("positionJitter", 0.0f);
        stroke.setBool("positionJitterBothAxes", true);
        stroke.setEnum("positionJitterDistribution", 1);
    }
    float spacing = tip.spacing;
    if (tip.sampleWidth > 0 && tip.sampleHeight > 0)
        spacing = spacing * std::min(tip.sampleWidth, tip.sampleHeight) / std::max(tip.sampleWidth, tip.sampleHeight);
    if (tip.useScatter && tip.count != 0)
        spacing /= float(tip.count);
    stroke.setFloat("spacing", std::min(std::max(spacing, 0.01f), 10.0f));

    // The tip becomes a procedural source of the brush-maker material, which
    // this build does not have: the action keeps the sources it has.
    if (!brushMakerGraph())
        archiveLogWarning(kChannel, QStringLiteral("The tip of brush '%1' is not applied: the brush-maker material is "
                                                   "not available in this build")
                                        .arg(brush.brushName()));
    return {};
}

} // namespace

void QvBrush::apply(const Object& tool, DataEditController& controller) const
{
    controller.startMacro(tr("Set qv brush"));
    const QString error = translate(*this, tool, controller);
    if (error.isEmpty()) {
        controller.endMacro();
        return;
    }
    archiveLogError(kChannel, error);
    controller.cancelMacro();
}

} // namespace Zdk
