#include "paintdata/preset/ResourceUrlConverter.h"

#include <QMutex>

namespace Zdk {

namespace {

QMutex& implementationMutex()
{
    static QMutex mutex;
    return mutex;
}

ResourceUrlConverter::Implementation& installedImplementation()
{
    static ResourceUrlConverter::Implementation implementation;
    return implementation;
}

} // namespace

void ResourceUrlConverter::apply(const Object& object) const
{
    Implementation implementation;
    {
        QMutexLocker locker(&implementationMutex());
        implementation = installedImplementation();
    }
    if (implementation && object.isValid())
        implementation(*this, object);
}

void ResourceUrlConverter::setImplementation(Implementation implementation)
{
    QMutexLocker locker(&implementationMutex());
    installedImplementation() = std::move(implementation);
}

} // namespace Zdk
