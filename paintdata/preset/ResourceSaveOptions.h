#pragma once
// The options of a resource save, shared by the resource base and the code
// that stores resources into archives.

#include <QList>
#include <QRegularExpression>

namespace Zdk {

// How a resource is written by AbstractResource::saveAs.
struct ResourceSaveOptions
{
    enum Flag {
        KeepExistingContent = 0x2, // leave a destination that exists as it is
        SkipMetaData = 0x4,
    };
    int flags = 0;
    QList<QRegularExpression> metaDataKeys;
};

} // namespace Zdk
