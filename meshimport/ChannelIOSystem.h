#pragma once
// The assimp I/O system of the helper process: every file is asked of the
// program, which decides whether it may be read and hands over a descriptor.
// Names are the program's URLs, composed by assimp as it would there.
#include <assimp/IOSystem.hpp>

namespace Zdk {

class HelperChannel;

class ChannelIOSystem : public Assimp::IOSystem {
public:
    explicit ChannelIOSystem(HelperChannel& channel);

    bool Exists(const char* name) const override;
    char getOsSeparator() const override;
    // Reads only; a file to write is refused.
    Assimp::IOStream* Open(const char* name, const char* mode = "rb") override;
    void Close(Assimp::IOStream* stream) override;
    bool ComparePaths(const char* one, const char* second) const override;

private:
    HelperChannel& channel_;
};

} // namespace Zdk
