#include "zdkqt/helperprocess/HelperChannel.h"

#include "zdkqt/helperprocess/HelperProtocol.h"
#include "zdkqt/helperprocess/SanitizerBuild.h"

#include <csignal>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Zdk {

using namespace HelperProtocol;

std::optional<QStringList> HelperChannel::confine(int argc, char** argv)
{
    if (argc < 3 || QByteArray(argv[1]) != kMemoryArgument)
        return std::nullopt;
    bool valid = false;
    const qulonglong memoryBytes = QByteArray(argv[2]).toULongLong(&valid);
    if (!valid || memoryBytes == 0)
        return std::nullopt;

    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit memory{rlim_t(memoryBytes), rlim_t(memoryBytes)};
    // The result file grows with what is written to it, not with what is mapped.
    ::setrlimit(RLIMIT_FSIZE, &memory);
    if constexpr (!kSanitizerBuild)
        ::setrlimit(RLIMIT_AS, &memory);
    ::close_range(kResultFd + 1, ~0u, 0);

    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return arguments;
}

bool HelperChannel::exists(const QByteArray& name)
{
    ReceivedMessage answer;
    return sendMessage(kChannelFd, AskExists, name)
        && receiveMessage(kChannelFd, answer, true) == ReceiveStatus::Received && answer.kind == Yes;
}

int HelperChannel::open(const QByteArray& name)
{
    ReceivedMessage answer;
    if (!sendMessage(kChannelFd, AskOpen, name) || receiveMessage(kChannelFd, answer, true) != ReceiveStatus::Received)
        return -1;
    if (answer.kind == OpenedFile)
        return answer.descriptor;
    if (answer.descriptor >= 0)
        ::close(answer.descriptor);
    return -1;
}

char* HelperChannel::resultArea(std::size_t size)
{
    if (area_ != nullptr || size == 0 || ::ftruncate(kResultFd, off_t(size)) != 0)
        return nullptr;
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, kResultFd, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    area_ = mapped;
    areaSize_ = size;
    return static_cast<char*>(mapped);
}

bool HelperChannel::sendResult()
{
    if (area_ != nullptr) {
        ::munmap(area_, areaSize_);
        area_ = nullptr;
    }
    return sendMessage(kChannelFd, ResultReady);
}

void HelperChannel::sendFailure(const QString& sentence)
{
    sendMessage(kChannelFd, Failed, sentence.toUtf8().left(qsizetype(kMaxMessageBytes - 1)));
}

} // namespace Zdk
