#pragma once
// Finds every resource URL a tree of paint data holds and replaces it in
// place with what the converter answers for it. Where the URLs are is fixed
// by the member declarations of the paint data classes: the walk follows
// owned objects, owned lists and arrays of value structures, never references
// to objects owned elsewhere.

#include <string>

namespace Zdk {

class ResourceUrlConverter;

namespace PaintData {
class DataObjectBase;
} // namespace PaintData

// Throws std::bad_typeid for a null root. Conversion failures propagate at
// once: members rewritten before keep their new text, later ones are untouched.
void rewriteResourceUrls(PaintData::DataObjectBase* root, ResourceUrlConverter& converter);
void rewriteResourceUrl(std::string& url, ResourceUrlConverter& converter);

} // namespace Zdk
