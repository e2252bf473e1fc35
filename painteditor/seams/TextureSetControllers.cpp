#include "painteditor/seams/TextureSetControllers.h"

#include "paintdata/DataValueTypes.h"
#include "paintdata/Primitive.h"
#include "paintdata/undo/DataEditController.h"

#include <QCoreApplication>

namespace Zdk {

namespace {

QSize resolutionOf(const Object& material)
{
    const PaintData::Int2 log2 = material.getPrimitive("resolutionLog2").asInt2();
    return {log2.x, log2.y};
}

} // namespace

std::optional<QSize> commonResolution(const QList<Object>& materials)
{
    if (materials.isEmpty())
        return std::nullopt;
    const QSize first = resolutionOf(materials.front());
    for (const Object& material : materials) {
        if (resolutionOf(material) != first)
            return std::nullopt;
    }
    return first;
}

void MaterialsController::setResolution(const QList<Object>& materials, const QSize& log2Size,
                                        DataEditController& controller)
{
    const Primitive value(PaintData::Int2{log2Size.width(), log2Size.height()});
    controller.startMacro(QCoreApplication::translate("Zdk::MaterialsController", "Change texture sets resolution"));
    for (const Object& material : materials)
        controller.setObjectPrimitive(material, QStringLiteral("resolutionLog2"), value);
    controller.endMacro();
}

} // namespace Zdk
