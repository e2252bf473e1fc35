#include "paintdata/serializer/PaintDataSerializer.h"

#include "paintdata/DataLayers.h"

#include <boost/preprocessor/repetition/repeat.hpp>

namespace Zdk {

static_assert(PaintDataSerializer::version() == PaintData::PaintDataFormatVersion,
              "the data classes and the upgrade chain must describe the same version");

namespace PaintDataSteps {
BOOST_PP_REPEAT(ZDK_PAINT_DATA_STEP_COUNT, ZDK_DECLARE_PAINT_DATA_STEP_ANCHOR, ~)
} // namespace PaintDataSteps

namespace {

#define ZDK_PAINT_DATA_STEP_ANCHOR_ADDRESS(z, n, unused) &PaintDataSteps::linkStep##n,

// Taking the anchors' addresses is enough to pull every step's unit out of the library.
[[maybe_unused]] void (*const stepAnchors[])() = {
    BOOST_PP_REPEAT(ZDK_PAINT_DATA_STEP_COUNT, ZDK_PAINT_DATA_STEP_ANCHOR_ADDRESS, ~)};

} // namespace

PaintDataSerializer& PaintDataSerializer::instance()
{
    static PaintDataSerializer serializer;
    // Keeps the anchor table alive against the linker's garbage collection.
    static void (*const* volatile anchors)() = stepAnchors;
    (void)anchors;
    return serializer;
}

} // namespace Zdk
