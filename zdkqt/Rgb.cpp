#include "zdkqt/Rgb.h"

namespace Zdk {

static_assert(sizeof(Rgb) == 12);

QDataStream& operator<<(QDataStream& stream, const Rgb& colour)
{
    return stream << colour.red << colour.green << colour.blue;
}

QDataStream& operator>>(QDataStream& stream, Rgb& colour)
{
    return stream >> colour.red >> colour.green >> colour.blue;
}

void registerRgbMetaType()
{
    registerRgbMetaType("Zdk::Rgb");
}

void registerRgbMetaType(const char* typeName)
{
    // Registers the type itself on first use, then the name as its alias.
    qMetaTypeId<Rgb>();
    qRegisterMetaTypeStreamOperators<Rgb>(QMetaObject::normalizedType(typeName).constData());
}

} // namespace Zdk
