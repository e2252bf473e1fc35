#pragma once
// Compiled-in shader texts (":/" paths) with their "import name" lines
// replaced by the imported files, read once per thread. The returned piece is
// static: the text never moves while the thread's storage lives.
#include "gl/base/StageSource.h"

#include <QString>

#include <string>

namespace Zdk::NYLpp {

SourcePiece shaderSource(const QString& path);
// The text with its imports expanded (each file at most once).
std::string expandShaderImports(const std::string& text);

} // namespace Zdk::NYLpp
