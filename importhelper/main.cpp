// The program's helper process: runs one task on an outside file, under the
// limits the program started it with, and ends. See
// zdkqt/helperprocess/HelperProcess.h for how the program talks to it.
#include "meshimport/SceneImportTask.h"
#include "paintdata/archive/ContainerCheck.h"
#include "zdkqt/helperprocess/HelperChannel.h"
#include "zdkqt/helperprocess/HelperProtocol.h"

#include <exception>
#include <new>

#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace Zdk;
    const std::optional<QStringList> arguments = HelperChannel::confine(argc, argv);
    if (!arguments || arguments->isEmpty())
        return HelperProtocol::ExitBadArguments;
    HelperChannel channel;
    int status = HelperProtocol::ExitBadArguments;
    try {
        const QString task = arguments->first();
        if (task == QLatin1String(kSceneTask))
            status = runSceneImportTask(channel, arguments->mid(1));
        else if (task == QLatin1String(kContainerTask))
            status = runContainerTask(channel, arguments->mid(1));
    } catch (const std::bad_alloc&) {
        status = HelperProtocol::ExitOutOfMemory;
    } catch (const std::exception& error) {
        channel.sendFailure(QString::fromUtf8(error.what()));
        status = HelperProtocol::ExitFailed;
    }
    // What the task built goes with the process: tearing a large scene down
    // would only delay the program.
    _exit(status);
}
