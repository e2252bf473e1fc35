#include "app/meshimport/DocumentPresenter.h"

#include "app/seams/LogManager.h"
#include "paintdata/DataValueTypes.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace Zdk {
namespace {

const QString kChannel = QStringLiteral("Mesh import");

template<class Read, class Value>
Value readOr(Read read, Value fallback)
{
    try {
        return read();
    } catch (const std::exception& error) {
        logError(kChannel, QString::fromUtf8(error.what()));
        return fallback;
    }
}

void write(const Object& document, std::string_view member, const Primitive& value)
{
    try {
        document.setPrimitive(member, value);
    } catch (const std::exception& error) {
        logError(kChannel, QString::fromUtf8(error.what()));
    }
}

Primitive enumValue(int value)
{
    return Primitive(PaintData::EnumBase{static_cast<std::uint32_t>(value)});
}

} // namespace

DocumentPresenter::DocumentPresenter(Object document)
    : document_(std::move(document))
{
}

int DocumentPresenter::normalMapSyscoord() const
{
    return readOr([this] { return int(document_.getPrimitive("normalMapSyscoord").asEnum().value); }, 1);
}

int DocumentPresenter::tangentSpaceMode() const
{
    return readOr([this] { return int(document_.getPrimitive("tangentSpaceMode").asEnum().value); }, 0);
}

float DocumentPresenter::meshSystemSizeOverride() const
{
    return readOr([this] { return document_.getPrimitive("meshSystemSizeOverride").asFloat(); }, 0.0f);
}

bool DocumentPresenter::usePhysicalSizeAsDefault() const
{
    return readOr([this] { return document_.getPrimitive("usePhysicalSizeAsDefault").asBool(); }, false);
}

int DocumentPresenter::projectWorkflow() const
{
    return readOr([this] { return int(document_.getPrimitive("projectWorkflow").asEnum().value); }, 0);
}

void DocumentPresenter::setNormalMapSyscoord(int value) const
{
    write(document_, "normalMapSyscoord", enumValue(value));
}

void DocumentPresenter::setTangentSpaceMode(int value) const
{
    write(document_, "tangentSpaceMode", enumValue(value));
}

void DocumentPresenter::setMeshSystemSizeOverride(float value) const
{
    write(document_, "meshSystemSizeOverride", Primitive(value));
}

void DocumentPresenter::setUsePhysicalSizeAsDefault(bool value) const
{
    write(document_, "usePhysicalSizeAsDefault", Primitive(value));
}

} // namespace Zdk
