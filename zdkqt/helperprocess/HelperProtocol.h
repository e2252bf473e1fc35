#pragma once
// What the program and its helper process say to each other. The helper gets
// a socket as descriptor 3 and a memory file for its result as descriptor 4.
// It asks the program for every file it reads (the program decides what it
// may see and hands it an open descriptor), and ends with one message: its
// result is ready, or the reason it has none.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace Zdk::HelperProtocol {

inline constexpr int kChannelFd = 3;
inline constexpr int kResultFd = 4;
// Names and reasons are short; a longer message is a broken helper.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;

// The first byte of each message; the rest is the name or the text.
enum Message : char {
    // helper -> program
    AskExists = 'e',
    AskOpen = 'o',
    ResultReady = 'r',
    Failed = 'x',
    // program -> helper
    Yes = 'y',
    No = 'n',
    OpenedFile = 'f', // with the descriptor attached
};

// Exit statuses of the helper besides 0.
enum ExitStatus : int {
    ExitFailed = 3,      // after a Failed message
    ExitOutOfMemory = 4, // an allocation beyond the memory limit
    ExitBadArguments = 5,
};

// Arguments every task is started with, before the task's own.
inline constexpr const char* kMemoryArgument = "--memory-limit";

// Sends one message, with `descriptor` attached when it is not -1.
bool sendMessage(int socket, Message kind, const QByteArray& payload = {}, int descriptor = -1);

struct ReceivedMessage {
    char kind = 0;
    QByteArray payload;
    // Attached descriptor (close-on-exec), owned by the receiver; -1 when none.
    int descriptor = -1;
};

enum class ReceiveStatus { Received, WouldBlock, Closed, Failed };
// Takes the next message; without `wait`, WouldBlock when none is there.
ReceiveStatus receiveMessage(int socket, ReceivedMessage& message, bool wait);

} // namespace Zdk::HelperProtocol
