#include "paintdata/model/MemberCopy.h"

#include "paintdata/ClonedPointer.h"
#include "paintdata/DataArray.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataPointerArray.h"
#include "paintdata/DataValueTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Zdk {

using namespace PaintData;

void assignMemberValue(void* destination, const void* source, const FieldDescription& field)
{
    switch (field.kind) {
    case DataType_Float: case DataType_Int: case DataType_Enum: case DataType_UInt:
    case DataType_Float2: case DataType_Int2:
    case DataType_Float3: case DataType_Int3:
    case DataType_Float4: case DataType_Int4:
    case DataType_Bool:
    case DataType_UInt64: case DataType_WeakRef: case DataType_Enum64:
    case DataType_Matrix3: case DataType_Matrix4:
        std::memmove(destination, source, dataTypeCodeWidth(field.kind));
        break;
    case DataType_ByteArray:
        *static_cast<ByteArray*>(destination) = *static_cast<const ByteArray*>(source);
        break;
    case DataType_Array:
        static_cast<DataArrayBase*>(destination)->assign(*static_cast<const DataArrayBase*>(source));
        break;
    case DataType_Pointer:
        static_cast<ClonedPointerBase*>(destination)->assign(*static_cast<const ClonedPointerBase*>(source));
        break;
    case DataType_PointerArray:
        assignPointerArrayKeepingUids(*static_cast<DataPointerArrayBase*>(destination),
                                      *static_cast<const DataPointerArrayBase*>(source));
        break;
    case DataType_Struct:
        copyStructMembers(destination, source, field.nested);
        break;
    default:
        break;
    }
}

void copyMember(void* destination, const void* source, const TypeDescription* description, std::uint32_t index)
{
    const FieldDescription& field = description->fieldTable[index];
    assignMemberValue(static_cast<char*>(destination) + field.offset,
                      static_cast<const char*>(source) + field.offset, field);
}

void copyStructMembers(void* destination, const void* source, const TypeDescription* description)
{
    if (!description)
        return;
    if (description->base)
        copyStructMembers(destination, source, description->base);
    for (std::uint32_t i = 0; i < description->count; ++i)
        copyMember(destination, source, description, i);
}

namespace {

DataUid uidOf(const DataContentBase& object)
{
    return static_cast<const DataObjectBase&>(object).uid;
}

} // namespace

void assignPointerArrayKeepingUids(DataPointerArrayBase& destination, const DataPointerArrayBase& source)
{
    std::vector<DataUid> sourceUids;
    sourceUids.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i)
        sourceUids.push_back(uidOf(*source.baseAt(i)));
    std::sort(sourceUids.begin(), sourceUids.end());

    std::vector<std::pair<DataUid, std::unique_ptr<DataContentBase>>> kept;
    while (!destination.empty()) {
        std::unique_ptr<DataContentBase> element = destination.releaseBase(destination.size() - 1);
        const DataUid uid = uidOf(*element);
        if (std::binary_search(sourceUids.begin(), sourceUids.end(), uid))
            kept.emplace_back(uid, std::move(element));
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.get() < b.second.get();
    });

    for (std::size_t i = 0; i < source.size(); ++i) {
        const DataContentBase& element = *source.baseAt(i);
        const DataUid uid = uidOf(element);
        const auto found = std::lower_bound(kept.begin(), kept.end(), uid,
                                            [](const auto& entry, DataUid value) { return entry.first < value; });
        if (found != kept.end() && found->first == uid && found->second)
            destination.pushBackBase(found->second.release());
        else
            destination.pushBackBase(element.clone());
    }
}

} // namespace Zdk
