#pragma once
// The shared handle of a data object. The handle's operations belong to the
// reflection layer; what lives here is what the registry needs to let handles
// travel through Qt variants and queued connections.

#include <QMetaType>

#include <memory>

namespace Zdk {

class ObjectStorage;

class Object
{
public:
    Object() = default;

    bool isNull() const noexcept { return !m_storage; }
    bool isValid() const noexcept { return !isNull(); }

    // Handles are equal when they share one storage: identity, not data.
    friend bool operator==(const Object& a, const Object& b) noexcept { return a.m_storage == b.m_storage; }

protected:
    std::shared_ptr<ObjectStorage> m_storage;
};

// Registers the handle with Qt's meta-type system once per process, under
// "Zdk__Object" with the alias "Object".
int registerObjectMetaType();

} // namespace Zdk

QT_BEGIN_NAMESPACE
template<>
struct QMetaTypeId<Zdk::Object>
{
    enum { Defined = 1 };
    static int qt_metatype_id()
    {
        static QBasicAtomicInt metatypeId = Q_BASIC_ATOMIC_INITIALIZER(0);
        if (const int id = metatypeId.loadAcquire())
            return id;
        const int newId = qRegisterMetaType<Zdk::Object>("Zdk__Object", reinterpret_cast<Zdk::Object*>(quintptr(-1)));
        metatypeId.storeRelease(newId);
        return newId;
    }
};
QT_END_NAMESPACE
