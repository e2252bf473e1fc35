#pragma once
// A project or template file from outside is walked by the helper process
// before the program opens it: every object, attribute, dataset and chunk
// index that the program reads through libhdf5 is read there first, so that
// a crafted file on which the library would crash or run away ends the
// helper, not the program, and is refused with a message naming it.
#include "zdkqt/helperprocess/HelperProcess.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Zdk {

class HelperChannel;

inline constexpr const char* kContainerTask = "container";

// The walk itself, in this process: what the helper runs. Errors of the
// library are not failures of the walk; only a crash is.
void walkContainer(const QString& path);

// The helper's task: walks the container whose path is the one argument.
int runContainerTask(HelperChannel& channel, const QStringList& arguments);

// Has the helper walk the container at `path`: nothing when it came through,
// else the sentence saying why the file is refused.
std::optional<QString> checkContainerInHelper(const QString& path, std::optional<HelperLimits> limits = {});

} // namespace Zdk
