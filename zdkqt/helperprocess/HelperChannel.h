#pragma once
// The helper process's side of its channel to the program that started it
// (see HelperProcess.h): the limits it was started under, the files it may
// read, and the one result or reason it hands back.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Zdk {

class HelperChannel {
public:
    // The task's arguments, once the limits in front of them are taken and
    // applied to this process: its address space, no core files, no
    // descriptors beyond the channel's, and an end with the program's.
    // Nothing when the arguments are not what the program passes.
    static std::optional<QStringList> confine(int argc, char** argv);

    bool exists(const QByteArray& name);
    // A descriptor open for reading, owned by the caller; -1 when refused.
    int open(const QByteArray& name);

    // Room for a result of `size` bytes, written in place; null when there is
    // none. Hand it over with sendResult().
    char* resultArea(std::size_t size);
    bool sendResult();
    // Sends `sentence` as the reason there is no result.
    void sendFailure(const QString& sentence);

private:
    void* area_ = nullptr;
    std::size_t areaSize_ = 0;
};

} // namespace Zdk
