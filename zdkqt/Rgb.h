#pragma once
// An RGB colour of three floats that travels in variants, queued signals and
// data streams.
#include <QDataStream>
#include <QMetaType>

namespace Zdk {

struct Rgb {
    float red = 0.f;
    float green = 0.f;
    float blue = 0.f;

    bool operator==(const Rgb&) const = default;
};

// Each component with the stream's float operators, so the width follows the
// stream's floating-point precision.
QDataStream& operator<<(QDataStream& stream, const Rgb& colour);
QDataStream& operator>>(QDataStream& stream, Rgb& colour);

// Registers the type as "Zdk::Rgb" (or under an alias) with its stream
// operators; the start-up calls it before any colour goes into a variant.
void registerRgbMetaType();
void registerRgbMetaType(const char* typeName);

} // namespace Zdk

Q_DECLARE_TYPEINFO(Zdk::Rgb, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(Zdk::Rgb)
