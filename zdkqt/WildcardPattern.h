#pragma once
#include <QString>

namespace Zdk {

// A shell wildcard ("*", "?", "[...]" and "[!...]") as a regular-expression
// pattern; anchored to the whole subject unless `option` is 1.
QString wildcardPatternToRegex(const QString& pattern, int option);

} // namespace Zdk
