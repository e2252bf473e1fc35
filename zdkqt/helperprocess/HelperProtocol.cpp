#include "zdkqt/helperprocess/HelperProtocol.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace Zdk::HelperProtocol {

bool sendMessage(int socket, Message kind, const QByteArray& payload, int descriptor)
{
    QByteArray message(1, char(kind));
    message += payload;
    iovec part{message.data(), std::size_t(message.size())};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (descriptor >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* attached = CMSG_FIRSTHDR(&header);
        attached->cmsg_level = SOL_SOCKET;
        attached->cmsg_type = SCM_RIGHTS;
        attached->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(attached), &descriptor, sizeof descriptor);
    }
    ssize_t sent = 0;
    do
        sent = ::sendmsg(socket, &header, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == ssize_t(message.size());
}

ReceiveStatus receiveMessage(int socket, ReceivedMessage& message, bool wait)
{
    QByteArray buffer(qsizetype(kMaxMessageBytes + 1), Qt::Uninitialized);
    iovec part{buffer.data(), std::size_t(buffer.size())};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t got = 0;
    do
        got = ::recvmsg(socket, &header, MSG_CMSG_CLOEXEC | (wait ? 0 : MSG_DONTWAIT));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? ReceiveStatus::WouldBlock : ReceiveStatus::Failed;
    message = {};
    for (cmsghdr* attached = CMSG_FIRSTHDR(&header); attached != nullptr; attached = CMSG_NXTHDR(&header, attached)) {
        if (attached->cmsg_level != SOL_SOCKET || attached->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (attached->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int descriptor = -1;
            std::memcpy(&descriptor, CMSG_DATA(attached) + i * sizeof(int), sizeof descriptor);
            if (message.descriptor < 0)
                message.descriptor = descriptor;
            else
                ::close(descriptor);
        }
    }
    if (got == 0)
        return ReceiveStatus::Closed;
    // A message that filled the buffer, or lost part of its attachments, is
    // not one this side sends.
    if (std::size_t(got) > kMaxMessageBytes || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
        if (message.descriptor >= 0)
            ::close(message.descriptor);
        message.descriptor = -1;
        return ReceiveStatus::Failed;
    }
    message.kind = buffer[0];
    message.payload = buffer.mid(1, got - 1);
    return ReceiveStatus::Received;
}

} // namespace Zdk::HelperProtocol
