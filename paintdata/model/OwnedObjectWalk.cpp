#include "paintdata/model/OwnedObjectWalk.h"

#include "paintdata/ClonedPointer.h"
#include "paintdata/DataArray.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataPointerArray.h"

namespace Zdk {

using namespace PaintData;

bool holdsOwnedObjects(const TypeDescription* description)
{
    if (!description)
        return false;
    for (const FieldDescription& field : description->fields()) {
        if (field.kind == DataType_Pointer || field.kind == DataType_PointerArray)
            return true;
        // Weak references name objects that another member owns.
        if (field.kind != DataType_WeakRef && field.nested && field.nested != description
            && holdsOwnedObjects(field.nested))
            return true;
    }
    return false;
}

namespace {

void applyToObject(DataContentBase* content, const OwnedObjectAction& action)
{
    auto* object = static_cast<DataObjectBase*>(content);
    action(*object);
    walkOwnedObjects(object, object->typeDescription(), action);
}

} // namespace

void walkOwnedObjects(void* address, const TypeDescription* description, const OwnedObjectAction& action)
{
    if (!description)
        return;
    if (description->base)
        walkOwnedObjects(address, description->base, action);
    for (const FieldDescription& field : description->fields()) {
        void* member = static_cast<char*>(address) + field.offset;
        switch (field.kind) {
        case DataType_Array: {
            if (!holdsOwnedObjects(field.nested))
                break;
            auto& array = *static_cast<DataArrayBase*>(member);
            const std::size_t stride = array.elementSize();
            char* end = static_cast<char*>(array.elementAt(array.size()));
            for (char* element = static_cast<char*>(array.elementAt(0)); element != end; element += stride)
                walkOwnedObjects(element, field.nested, action);
            break;
        }
        case DataType_Pointer:
            if (DataContentBase* child = static_cast<ClonedPointerBase*>(member)->getBase())
                applyToObject(child, action);
            break;
        case DataType_PointerArray: {
            auto& array = *static_cast<DataPointerArrayBase*>(member);
            for (std::size_t i = 0; i < array.size(); ++i)
                applyToObject(array.baseAt(i), action);
            break;
        }
        case DataType_Struct:
            if (auto* object = dynamic_cast<DataObjectBase*>(static_cast<DataContentBase*>(member)))
                action(*object);
            walkOwnedObjects(member, field.nested, action);
            break;
        default:
            break;
        }
    }
}

void forEachObjectInTree(DataObjectBase& root, const OwnedObjectAction& action)
{
    action(root);
    walkOwnedObjects(&root, root.typeDescription(), action);
}

void forEachWeakReference(void* address, const TypeDescription* description,
                          const std::function<void(DataWeakRefBase&)>& action)
{
    if (!description)
        return;
    if (description->base)
        forEachWeakReference(address, description->base, action);
    for (const FieldDescription& field : description->fields()) {
        void* member = static_cast<char*>(address) + field.offset;
        switch (field.kind) {
        case DataType_WeakRef:
            action(*static_cast<DataWeakRefBase*>(member));
            break;
        case DataType_Struct:
            forEachWeakReference(member, field.nested, action);
            break;
        case DataType_Array: {
            auto& array = *static_cast<DataArrayBase*>(member);
            for (std::size_t i = 0; i < array.size(); ++i)
                forEachWeakReference(array.elementAt(i), field.nested, action);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace Zdk
