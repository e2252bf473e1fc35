#pragma once
#include <QString>

namespace Zdk {

// A full save writes every document; an incremental one starts from a byte
// copy of the project file and writes only the documents that ask for it.
enum SaveMode : int { INCREMENTAL = 0, FULL = 1 };

inline QString saveModeName(int mode)
{
    return mode == INCREMENTAL ? QStringLiteral("incremental") : QStringLiteral("full");
}

} // namespace Zdk
