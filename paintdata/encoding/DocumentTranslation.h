#pragma once
// Translation of a whole decoded document into a new data context.

#include "paintdata/encoding/DataValue.h"
#include "paintdata/encoding/DynamicValue.h"

#include <memory>

namespace Zdk {

class DataContext;

struct TranslatedDocument
{
    DataValue value;
    // Set for an object, which is its root, and for a struct, which it holds
    // without root; null for anything else.
    std::unique_ptr<DataContext> context;
};

// Translates the tree into a new context without resource context; an object
// gets uids where it has none and becomes the root. "[TRANSLATION]" errors
// leave nothing behind: the new context is destroyed with what it held.
TranslatedDocument translateDocument(const DynamicValue& tree);

} // namespace Zdk
