#pragma once
// The options of a resource save, shared by the resource base and the code
// that stores resources into archives.

#include <QList>
#include <QRegularExpression>

namespace Zdk {

// How AbstractResource::saveAs writes a resource.
struct ResourceSaveOptions
{
    enum Flag {
        KeepExistingContent = 0x2, // leave a destination that exists as it is
        SkipMetaData = 0x4,        // write no meta data
        AppendFileSuffix = 0x8,    // give the destination the kind's file suffix when it lacks it
    };
    int flags = 0;
    // Meta-data keys matching one of these are not written.
    QList<QRegularExpression> metaDataKeys;
};

} // namespace Zdk
