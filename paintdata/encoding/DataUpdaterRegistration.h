#pragma once
// Attaches an upgrade step to its serializer during start-up. A step's source
// unit defines the step class and one registration:
//
//   class _PaintDataSerializer_77 final : public IDataUpdater { ... };
//   ZDK_REGISTER_DATA_UPDATER(PaintDataSerializer, _PaintDataSerializer_77)
//
// Nothing relies on the order in which units register: the chain looks each
// step up by its source version.

#include "paintdata/encoding/DataSerializer.h"

namespace Zdk {

template<class Serializer, class Step>
IDataUpdater* registerDataUpdater()
{
    return Serializer::instance().addUpdater(new Step());
}

} // namespace Zdk

#define ZDK_REGISTER_DATA_UPDATER(SERIALIZER, STEP)                                  \
    namespace {                                                                      \
    [[maybe_unused]] ::Zdk::IDataUpdater* const STEP##_registration =                \
        ::Zdk::registerDataUpdater<SERIALIZER, STEP>();                              \
    }
