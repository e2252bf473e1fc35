#pragma once
// Brings a kept copy of a data value up to date member by member, chosen by
// the type descriptions. Object lists keep the destination's objects whose
// uids the source still holds, so they keep their identity.

#include "paintdata/TypeDescription.h"

#include <cstdint>

namespace Zdk {

namespace PaintData {
class DataPointerArrayBase;
}

// One value of the member's kind, from source member address to destination member address.
void assignMemberValue(void* destination, const void* source, const FieldDescription& field);
// The own entry at index of description (bases not counted), at its offset in both values.
void copyMember(void* destination, const void* source, const TypeDescription* description, std::uint32_t index);
// Every member of description and its bases, root-most base first.
void copyStructMembers(void* destination, const void* source, const TypeDescription* description);
// destination gets the length and order of source; objects whose uid source
// still holds are kept as they are, the others are cloned from source.
void assignPointerArrayKeepingUids(PaintData::DataPointerArrayBase& destination,
                                   const PaintData::DataPointerArrayBase& source);

} // namespace Zdk
