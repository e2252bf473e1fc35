#include "platform/owned_tree_removal.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Zdk::Platform {
namespace {

// Deeper trees are left alone rather than risk running out of descriptors.
constexpr int maximumDepth = 128;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { if (fd_ >= 0) ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

std::vector<std::string> entryNames(int folderFd)
{
    std::vector<std::string> names;
    const int listing = ::dup(folderFd);
    if (listing < 0)
        return names;
    DIR* folder = ::fdopendir(listing);
    if (!folder) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(folder);
    return names;
}

// Removes what the folder open at `folderFd` holds; false when anything was left.
bool removeContents(int folderFd, int depth)
{
    if (depth > maximumDepth)
        return false;
    const uid_t user = ::geteuid();
    bool complete = true;
    for (const std::string& name : entryNames(folderFd)) {
        struct stat info {};
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            complete = complete && errno == ENOENT;
            continue;
        }
        if (info.st_uid != user) {
            complete = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const FileDescriptor child(
                ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat opened {};
            // The entry must still be the folder that was checked.
            if (!child.valid() || ::fstat(child.get(), &opened) != 0 || opened.st_dev != info.st_dev
                || opened.st_ino != info.st_ino) {
                complete = false;
                continue;
            }
            if (!removeContents(child.get(), depth + 1)) {
                complete = false;
                continue;
            }
            complete = ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) == 0 && complete;
        } else {
            complete = ::unlinkat(folderFd, name.c_str(), 0) == 0 && complete;
        }
    }
    return complete;
}

} // namespace

TreeRemoval removeOwnedFolderTree(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT ? TreeRemoval::Missing : TreeRemoval::Refused;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return TreeRemoval::Refused;

    const FileDescriptor folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (!folder.valid() || ::fstat(folder.get(), &opened) != 0 || opened.st_dev != info.st_dev
        || opened.st_ino != info.st_ino)
        return TreeRemoval::Refused;
    if (!removeContents(folder.get(), 0))
        return TreeRemoval::Incomplete;
    return ::rmdir(native.constData()) == 0 ? TreeRemoval::Removed : TreeRemoval::Incomplete;
}

} // namespace Zdk::Platform
