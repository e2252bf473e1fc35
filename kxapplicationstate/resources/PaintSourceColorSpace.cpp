#include "kxapplicationstate/resources/PaintSourceColorSpace.h"

#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/seams/MaterialGraphs.h"
#include "paintdata/DataActions.h"
#include "paintdata/DataSources.h"
#include "paintdata/DataTweaks.h"
#include "paintdata/model/DataContext.h"

#include <QRegularExpression>

namespace Zdk {

namespace {

bool isKindOf(const Object& object, std::string_view typeName)
{
    const DataType* type = object.isValid() ? object.type() : nullptr;
    return type && type->inherits(typeName);
}

bool isExactly(const Object& object, std::string_view typeName)
{
    return object.isValid() && object.typeName() == typeName;
}

template<class T>
const T* rawData(const Object& object)
{
    return object.isValid() ? dynamic_cast<const T*>(object.rawData()) : nullptr;
}

const InputColorSpace kUndecided{0, ColorKindUndecided};

bool isUndecided(const InputColorSpace& input)
{
    const int* legacy = std::get_if<int>(&input.choice);
    return legacy && *legacy == 0;
}

bool isMainWorking(const InputColorSpace& input)
{
    const auto* main = std::get_if<MainColorSpace>(&input.choice);
    return main && main->value == 2;
}

// Image inputs that take a map baked from the mesh hold data, never colour.
bool expectsMeshMap(const MaterialGraphInput& input)
{
    static const QRegularExpression meshMap(
        QStringLiteral("^mesh(Position|NormalWS|TangentWS|BitangentWS|TexelSize|UVMask)$"));
    return input.isImage && !input.guiChannels.isEmpty() && meshMap.match(input.guiChannels.first()).hasMatch();
}

QString colorSpaceTag(const QString& userTag)
{
    QString value;
    for (const QString& item : userTag.split(QLatin1Char(';'))) {
        const int equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (item.left(equals).trimmed().compare(QLatin1String("colorspace"), Qt::CaseInsensitive) == 0)
            value = item.mid(equals + 1).trimmed();
    }
    return value;
}

} // namespace

InputColorSpace proceduralInputColorSpace(const ColorSpaceContext& colors, const Object& procedural,
                                          const QString& identifier)
{
    const auto* data = rawData<PaintData::DataProcedural>(procedural);
    if (!data)
        return kUndecided;
    ResourceContext* resources = procedural.context() ? procedural.context()->resourceContext() : nullptr;
    const std::optional<MaterialGraphDescription> graph =
        findMaterialGraph(FileUrl(QString::fromStdString(data->urlToVrlRes), resources));
    if (!graph)
        return kUndecided;
    for (const MaterialGraphInput& input : graph->inputs) {
        if (input.identifier != identifier)
            continue;
        if (expectsMeshMap(input))
            return {ColorSpacePassthrough, ColorKindData};
        return colorSpaceChoiceFromTag(colors.engine, colors.settings, colorSpaceTag(input.userTag), 0);
    }
    return kUndecided;
}

int inputsSourceProceduralKind(const ColorSpaceContext& colors, const Object& inputsSource)
{
    const auto* data = rawData<PaintData::DataProceduralInputsSource>(inputsSource);
    const Object parent = inputsSource.isValid() ? inputsSource.parent() : Object();
    if (!data || !isKindOf(parent, "DataProcedural"))
        return ColorKindUndecided;
    return proceduralInputColorSpace(colors, parent, QString::fromStdString(data->input.identifier)).kind;
}

std::pair<bool, int> inputsSourceColorSpaceInfo(const ColorSpaceContext& colors, const Object& inputsSource)
{
    const auto* data = rawData<PaintData::DataProceduralInputsSource>(inputsSource);
    if (!data)
        return {false, ColorKindUndecided};
    const PaintData::DataProceduralInput& input = data->input;
    const auto channelType = static_cast<std::uint64_t>(input.channelType);
    const int profile = static_cast<int>(data->inputColorProfile);
    int kind = ColorKindUndecided;
    if (profile != 0) {
        const ColorSpaceInput answer = overrideColorSpaceChoice(
            colors.engine, colors.settings, profile == 2 ? 1 : 2, static_cast<int>(input.main),
            static_cast<int>(input.workflowLegacy), QByteArray::fromStdString(input.workflowOCIO),
            QByteArray::fromStdString(input.workflowZub));
        if (isUndecided({answer, 0})) {
            const int fromGraph = inputsSourceProceduralKind(colors, inputsSource);
            kind = fromGraph == ColorKindUndecided ? int(ColorKindData) : fromGraph;
        } else {
            kind = colorKindOfChoice(answer);
        }
    } else {
        kind = channelColorKind(channelType);
    }
    return {channelType != 0, kind};
}

std::pair<bool, int> sourceColorSpaceInfo(const ColorSpaceContext& colors, const Object& source)
{
    const Object parent = source.isValid() ? source.parent() : Object();
    if (!parent.isValid())
        return {false, ColorKindUndecided};
    if (isKindOf(parent, "DataActionBrushBase")) {
        const std::string member = source.memberName();
        if (member == "sourceTransparent" || member == "sourceStencil")
            return {false, ColorKindUndecided};
    }
    if (isExactly(parent, "DataProceduralInputsSource"))
        return inputsSourceColorSpaceInfo(colors, parent);
    return {isUnderLayer(parent) != 0, ColorKindUndecided};
}

int isUnderLayer(const Object& object)
{
    KxAppState_* appState = KxAppState_::instance();
    const Object editedAction = appState ? appState->editedAction() : Object();
    // The jump to the edited object happens once: that object may well lie
    // below the action, and walking up from it must not jump again.
    bool jumped = false;
    Object current = object;
    while (current.isValid()) {
        if (isKindOf(current, "DataSelectionNode"))
            return 0;
        if (isKindOf(current, "DataStackActions") && current.memberName() == "maskActions")
            return 0;
        if (!jumped && editedAction.isValid() && current == editedAction && isKindOf(current, "DataActionBase")) {
            jumped = true;
            const Object target = appState->editionTarget().editedObject();
            current = target.isValid() && target != current ? target : current.parent();
            continue;
        }
        if (isKindOf(current, "DataLayerBase"))
            return 1;
        current = current.parent();
    }
    return 0;
}

bool sourceNeedsColorManagement(const ColorSpaceContext& colors, const Object& source)
{
    const auto [underLayer, kind] = sourceColorSpaceInfo(colors, source);
    if (kind != ColorKindUndecided)
        return kind == ColorKindColor;
    const auto* data = rawData<PaintData::DataSourceBase>(source);
    return underLayer && data && (data->channelTypes & colorChannelTypesMask()) != 0;
}

ColorSpaceChoice tweakColorSpace(const ColorSpaceContext& colors, const MaterialStackChannels* stack,
                                 const Object& object)
{
    if (!object.isValid())
        return ColorSpacePassthrough;
    const ColorSpaceChoice colorDefault = defaultColorSpaceChoice(colors.engine, colors.settings);
    const auto byPlacement = [&] {
        return isUnderLayer(object.parent()) ? colorDefault : ColorSpaceChoice(ColorSpacePassthrough);
    };
    const auto* tweak = rawData<PaintData::DataTweakBase>(object);
    if (!tweak) {
        if (isExactly(object, "DataSourceUniform"))
            return sourceNeedsColorManagement(colors, object) ? colorDefault : ColorSpaceChoice(ColorSpacePassthrough);
        return byPlacement();
    }
    const Object procedural = object.parent();
    if (!isKindOf(procedural, "DataProcedural"))
        return colorDefault;

    const InputColorSpace input =
        proceduralInputColorSpace(colors, procedural, QString::fromStdString(tweak->identifier));
    const bool working = isMainWorking(input);
    if (!isUndecided(input) && !working)
        return resolveColorSpaceChoice(colors.engine, colors.settings, input);

    const Object owner = procedural.parent();
    if (isKindOf(owner, "DataActionFilterProcedural")) {
        const auto* filter = rawData<PaintData::DataActionBase>(owner);
        const bool colourChannels =
            stack && filter && stackChannelsColorKind(filter->channelTypes, *stack) == ColorKindColor;
        if (isUnderLayer(owner.parent()) && (isColorManagedFilter(owner) || colourChannels)) {
            return working || colors.settings.workflow != ColorWorkflow::Legacy ? colorDefault
                                                                                : ColorSpaceChoice(ColorSpaceSrgb);
        }
        return ColorSpacePassthrough;
    }
    if (isExactly(owner, "DataSourceProcedural")) {
        if (sourceNeedsColorManagement(colors, owner))
            return working ? colorDefault : dataColorSpaceChoice(colors.settings);
        return ColorSpacePassthrough;
    }
    return byPlacement();
}

bool lacksColorEngine(const ColorManagementWorkflowSettings& settings, const IColorManagementEngine* engine)
{
    return engine == nullptr && settings.workflow != ColorWorkflow::Legacy;
}

} // namespace Zdk
