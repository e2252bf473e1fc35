// A stand-in for the helper executable in the runner's tests: it does what
// its first argument names, as a helper reading a hostile file might.
#include "zdkqt/helperprocess/HelperChannel.h"
#include "zdkqt/helperprocess/HelperProtocol.h"

#include <QDir>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace Zdk;

int sendText(HelperChannel& channel, const QByteArray& text)
{
    char* area = channel.resultArea(std::size_t(text.size()));
    if (area == nullptr)
        return HelperProtocol::ExitFailed;
    std::memcpy(area, text.constData(), std::size_t(text.size()));
    return channel.sendResult() ? 0 : HelperProtocol::ExitFailed;
}

int run(HelperChannel& channel, const QStringList& arguments)
{
    const QString what = arguments.value(0);
    if (what == QLatin1String("echo")) {
        const int fd = channel.open(arguments.value(1).toUtf8());
        if (fd < 0) {
            channel.sendFailure(QStringLiteral("'%1' was refused").arg(arguments.value(1)));
            return HelperProtocol::ExitFailed;
        }
        QByteArray content;
        char buffer[4096];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            content.append(buffer, qsizetype(got));
        ::close(fd);
        return sendText(channel, content);
    }
    if (what == QLatin1String("exists"))
        return sendText(channel, channel.exists(arguments.value(1).toUtf8()) ? "yes" : "no");
    if (what == QLatin1String("descriptors"))
        return sendText(channel, QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(' ').toUtf8());
    if (what == QLatin1String("refuse")) {
        channel.sendFailure(arguments.value(1));
        return HelperProtocol::ExitFailed;
    }
    if (what == QLatin1String("segfault"))
        std::raise(SIGSEGV);
    if (what == QLatin1String("abort"))
        std::abort();
    if (what == QLatin1String("hang"))
        for (;;)
            ::pause();
    if (what == QLatin1String("allocate")) {
        std::vector<std::vector<char>> blocks;
        for (;;)
            blocks.emplace_back(std::size_t(64) << 20, char(1));
    }
    if (what == QLatin1String("silent"))
        return 0;
    if (what == QLatin1String("garble")) {
        ::send(HelperProtocol::kChannelFd, "?", 1, 0);
        ::pause();
    }
    return HelperProtocol::ExitBadArguments;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<QStringList> arguments = HelperChannel::confine(argc, argv);
    if (!arguments)
        return HelperProtocol::ExitBadArguments;
    HelperChannel channel;
    try {
        _exit(run(channel, *arguments));
    } catch (const std::bad_alloc&) {
        _exit(HelperProtocol::ExitOutOfMemory);
    }
}
