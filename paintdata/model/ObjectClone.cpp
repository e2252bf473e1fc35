// Deep copies of a handle's object into its own, another or a new context.

#include "paintdata/ClonedPointer.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataPointerArray.h"
#include "paintdata/Object.h"
#include "paintdata/model/DataStorages.h"
#include "paintdata/model/OwnedObjectWalk.h"

#include <set>

namespace Zdk {

using namespace PaintData;

namespace {

// Every object below the copy gets an attached handle with its parent link,
// base-class members first, in table order.
void giveHandles(DataContextPrivate& context, const std::shared_ptr<ObjectStorage>& holder, void* address,
                 const TypeDescription* description)
{
    if (!description)
        return;
    if (description->base)
        giveHandles(context, holder, address, description->base);
    for (const FieldDescription& field : description->fields()) {
        void* member = static_cast<char*>(address) + field.offset;
        auto attach = [&](DataContentBase* child) {
            auto* object = static_cast<DataObjectBase*>(child);
            auto handle = context.objectHandle(object, holder, field.name);
            context.attachObject(handle, holder, field.name);
            giveHandles(context, handle, object, object->typeDescription());
        };
        if (field.kind == DataType_Pointer) {
            if (DataContentBase* child = static_cast<ClonedPointerBase*>(member)->getBase())
                attach(child);
        } else if (field.kind == DataType_PointerArray) {
            auto& array = *static_cast<DataPointerArrayBase*>(member);
            for (std::size_t i = 0; i < array.size(); ++i)
                attach(array.baseAt(i));
        }
    }
}

// Maps references inside the copied tree to the copies; a reference leaving
// the tree survives only inside the same context.
void rewriteWeakReferences(DataObjectBase& root, const UidMap& renamed, bool keepOutside)
{
    forEachObjectInTree(root, [&](DataObjectBase& object) {
        forEachWeakReference(&object, object.typeDescription(), [&](DataWeakRefBase& reference) {
            if (reference.uid == 0)
                return;
            const auto it = renamed.find(reference.uid);
            if (it != renamed.end())
                reference.uid = it->second;
            else if (!keepOutside)
                reference.uid = 0;
        });
    });
}

} // namespace

Object Object::clone(int mode) const
{
    return cloneInto(nullptr, nullptr, mode);
}

Object Object::clone(DataContext* target, int mode) const
{
    return cloneInto(target, nullptr, mode);
}

Object Object::clone(UidMap* uidMap, int mode) const
{
    return cloneInto(nullptr, uidMap, mode);
}

Object Object::cloneInto(DataContext* target, UidMap* uidMap, int mode) const
{
    if (!m_storage || !m_storage->context || !m_storage->raw)
        return {};
    DataContextPrivate& source = *m_storage->context;
    DataContextPrivate& destination = target ? *target->d() : source;

    auto* copy = static_cast<DataObjectBase*>(m_storage->raw->clone());
    Object result(destination.freeObject(copy));
    giveHandles(destination, result.m_storage, copy, copy->typeDescription());
    const UidMap renamed = destination.registerUids(copy, true);
    if (uidMap)
        *uidMap = renamed;
    rewriteWeakReferences(*copy, renamed, &destination == &source);
    if (mode == 1)
        result.m_storage->userProperties = m_storage->userProperties;
    return result;
}

std::unique_ptr<DataContext> Object::cloneToNewContext(int mode) const
{
    if (isNull() || !m_storage->raw)
        return std::make_unique<DataContext>();
    auto context = std::make_unique<DataContext>(m_storage->context->resourceContext);
    DataContextPrivate& destination = *context->d();
    auto* copy = static_cast<DataObjectBase*>(m_storage->raw->clone());
    Object root(destination.freeObject(copy));
    giveHandles(destination, root.m_storage, copy, copy->typeDescription());
    UidMap inside;
    forEachObjectInTree(*copy, [&inside](DataObjectBase& object) {
        if (object.uid != 0)
            inside[object.uid] = object.uid;
    });
    destination.registerUids(copy, false);
    context->setRoot(root);
    rewriteWeakReferences(*copy, inside, false);
    if (mode == 1)
        root.m_storage->userProperties = m_storage->userProperties;
    return context;
}

} // namespace Zdk
