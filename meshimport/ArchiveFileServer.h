#pragma once
// The program's side of the files a helper process reads for a mesh: every
// name it asks for goes through the archives, confined to the mesh's folder
// as an import here would be, and comes back as an open descriptor.
#include "meshimport/ZdkAssimpIOSystem.h"
#include "zdkqt/helperprocess/HelperProcess.h"

#include <cstdint>

namespace Zdk {

class ArchiveFileServer : public HelperFileServer {
public:
    // Serves what lies strictly below `folder`.
    explicit ArchiveFileServer(const QUrl& folder);

    bool exists(const QByteArray& name) override;
    // A file of the file-system archive is opened as it is; an entry of any
    // other archive is copied into a memory file.
    int open(const QByteArray& name) override;
    // The size of the file, 0 when it cannot be read.
    std::uint64_t size(const QByteArray& name);

private:
    ZdkAssimpIOSystem io_;
};

} // namespace Zdk
