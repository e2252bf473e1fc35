#pragma once
// Finds every resource URL a tree of paint data holds and replaces it in
// place with what the converter answers for it. Where the URLs are is fixed
// by the member declarations of the paint data classes: the walk follows
// owned objects, owned lists and arrays of value structures, never references
// to objects owned elsewhere.

#include <functional>
#include <string>
#include <vector>

namespace Zdk {

class ResourceUrlConverter;

namespace PaintData {
class DataObjectBase;
} // namespace PaintData

// Throws std::bad_typeid for a null root. Conversion failures propagate at
// once: members rewritten before keep their new text, later ones are untouched.
void rewriteResourceUrls(PaintData::DataObjectBase* root, ResourceUrlConverter& converter);
void rewriteResourceUrl(std::string& url, ResourceUrlConverter& converter);
// The same walk handing each URL member to `visit`, which may change it.
void visitResourceUrls(PaintData::DataObjectBase* root, const std::function<void(std::string&)>& visit);

// A "file:" URL names a file outside every resource context: documents may
// read it where it lies, but nothing stores, lists or moves it.
bool isOutsideFileUrl(const std::string& url);
// The distinct outside files the tree refers to, sorted; throws std::bad_typeid for a null root.
std::vector<std::string> outsideFileUrls(PaintData::DataObjectBase* root);

} // namespace Zdk
