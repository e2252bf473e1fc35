#include "meshimport/SceneImportTask.h"

#include "meshimport/ChannelIOSystem.h"
#include "meshimport/ImportedScene.h"
#include "meshimport/SceneTransfer.h"
#include "zdkqt/helperprocess/HelperChannel.h"
#include "zdkqt/helperprocess/HelperProtocol.h"

#include <new>

namespace Zdk {

int runSceneImportTask(HelperChannel& channel, const QStringList& arguments)
{
    bool stepsValid = false;
    const std::uint32_t steps = arguments.value(1).toUInt(&stepsValid);
    const QUrl url = QUrl::fromEncoded(arguments.value(0).toLatin1(), QUrl::StrictMode);
    if (arguments.size() != 2 || !stepsValid || !url.isValid())
        return HelperProtocol::ExitBadArguments;

    QString error;
    const std::unique_ptr<ImportedScene> imported =
        importSceneInThisProcess(std::make_unique<ChannelIOSystem>(channel), url, SceneImportOptions{steps}, error);
    if (!imported) {
        channel.sendFailure(error);
        return HelperProtocol::ExitFailed;
    }
    char* area = channel.resultArea(encodedSceneSize(*imported));
    if (area == nullptr)
        throw std::bad_alloc();
    encodeScene(*imported, area);
    return channel.sendResult() ? 0 : HelperProtocol::ExitFailed;
}

} // namespace Zdk
