#include "paintdata/archive/Hdf5Container.h"

#include "paintdata/archive/ArchiveLog.h"
#include "paintdata/archive/Hdf5Handle.h"
#include "paintdata/archive/Hdf5RawExtents.h"
#include "paintdata/archive/PipelinedChecksum.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/FileOperations.h"
#include "zdkqt/MurmurHash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace Zdk {

external_link_error::external_link_error(const QString& path)
    : std::runtime_error(path.isEmpty() ? std::string("Potentially malicious archive detected")
                                        : QStringLiteral("Potentially malicious archive detected: %1").arg(path).toStdString())
{
}

namespace hdf5 {
namespace {

const QString kChannel = QStringLiteral("Hdf5Archive");
// Prefix of the name under which a new dataset is written before it replaces
// the entry; one left behind by an interrupted write is dropped by the next.
const QByteArray kIncomingPrefix = QByteArrayLiteral(".zdk_incoming~");
constexpr std::array<unsigned char, 8> kSignature = {0x89, 'H', 'D', 'F', 0x0d, 0x0a, 0x1a, 0x0a};

QString tr(const char* text)
{
    return QCoreApplication::translate("Hdf5Archive", text);
}

// The library's file locks would make a read-only open fail while another
// process has the file open for writing; the project's lock file is the lock.
// A value the user set explicitly is kept.
void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        setenv("HDF5_USE_FILE_LOCKING", "FALSE", 0);
        H5open();
        // Failures come back as return values; the library's own error
        // printing would only fill the console.
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    });
}

QList<QByteArray> pathParts(const QString& path)
{
    QList<QByteArray> parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts.append(part.toUtf8());
    return parts;
}

QByteArray joinParts(const QList<QByteArray>& parts, qsizetype count)
{
    QByteArray joined;
    for (qsizetype i = 0; i < count; ++i) {
        if (i)
            joined += '/';
        joined += parts[i];
    }
    return joined;
}

bool isExternalLink(hid_t file, const QByteArray& name)
{
    H5L_info_t info;
    return H5Lget_info(file, name.constData(), &info, H5P_DEFAULT) >= 0 && info.type == H5L_TYPE_EXTERNAL;
}

bool hasSignature(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::array<unsigned char, 8> head{};
    return file.read(reinterpret_cast<char*>(head.data()), qint64(head.size())) == qint64(head.size()) && head == kSignature;
}

std::array<std::uint64_t, 2> checksumOf(const AlignedByteVector& bytes)
{
    std::array<std::uint64_t, 2> hash{0, 0};
    if (!bytes.empty())
        murmurHash3_x64_128(bytes.data(), bytes.size(), kContentHashSeed, hash.data());
    return hash;
}

hssize_t elementCount(hid_t attributeOrDataset, hid_t (*getSpace)(hid_t))
{
    Handle space(getSpace(attributeOrDataset), H5Sclose);
    return space.valid() ? H5Sget_simple_extent_npoints(space.get()) : -1;
}

bool writeChecksum(hid_t dataset, const std::array<std::uint64_t, 2>& hash)
{
    const hsize_t extent = 2;
    Handle space(H5Screate_simple(1, &extent, nullptr), H5Sclose);
    if (!space.valid())
        return false;
    Handle attribute(H5Acreate2(dataset, kChecksumAttribute, H5T_STD_U64BE, space.get(), H5P_DEFAULT, H5P_DEFAULT),
                     H5Aclose);
    if (!attribute.valid())
        return false;
    const unsigned long long words[2] = {hash[0], hash[1]};
    return H5Awrite(attribute.get(), H5T_NATIVE_ULLONG, words) >= 0 && attribute.close();
}

// The checksum a dataset carries, read before its bytes so that the hashing
// can run while they are read.
struct StoredChecksum {
    enum Kind {
        // Datasets written by other tools carry none; they are not checked.
        Absent,
        // The library could not tell whether there is one.
        Unknown,
        // There is one, but not of the shape the system writes; or the entry
        // is the system's own and its checksum is gone.
        Unreadable,
        Present,
    };
    Kind kind = Absent;
    std::array<std::uint64_t, 2> words{0, 0};
};

herr_t findTwoWordAttribute(hid_t location, const char* name, const H5A_info_t*, void* found)
{
    Handle attribute(H5Aopen(location, name, H5P_DEFAULT), H5Aclose);
    Handle type(attribute.valid() ? H5Aget_type(attribute.get()) : H5I_INVALID_HID, H5Tclose);
    if (type.valid() && H5Tget_class(type.get()) == H5T_INTEGER && H5Tget_size(type.get()) == 8
        && elementCount(attribute.get(), H5Aget_space) == 2) {
        *static_cast<bool*>(found) = true;
        return 1;
    }
    return 0;
}

// Every entry of a file the system wrote (whose root carries the sanity
// flags) has its checksum beside it. One without the attribute under its
// name, in such a file or with two 64-bit words under another name, lost its
// checksum to damage: taking it for another tool's dataset would hand its
// bytes on unchecked.
bool isOwnEntry(hid_t file, hid_t dataset)
{
    if (H5Aexists(file, kSanityFlagsAttribute) != 0)
        return true;
    bool found = false;
    hsize_t index = 0;
    return H5Aiterate2(dataset, H5_INDEX_NAME, H5_ITER_NATIVE, &index, findTwoWordAttribute, &found) < 0 || found;
}

StoredChecksum storedChecksum(hid_t file, hid_t dataset)
{
    const htri_t exists = H5Aexists(dataset, kChecksumAttribute);
    if (exists == 0)
        return {isOwnEntry(file, dataset) ? StoredChecksum::Unreadable : StoredChecksum::Absent};
    if (exists < 0)
        return {StoredChecksum::Unknown};
    Handle attribute(H5Aopen(dataset, kChecksumAttribute, H5P_DEFAULT), H5Aclose);
    unsigned long long words[2] = {0, 0};
    if (!attribute.valid() || elementCount(attribute.get(), H5Aget_space) != 2
        || H5Aread(attribute.get(), H5T_NATIVE_ULLONG, words) < 0)
        return {StoredChecksum::Unreadable};
    return {StoredChecksum::Present, {words[0], words[1]}};
}

ReadResult verifyChecksum(const StoredChecksum& stored, const std::array<std::uint64_t, 2>& actual)
{
    if (stored.kind == StoredChecksum::Present && stored.words == actual)
        return ReadResult::Ok;
    dbgError(kChannel).noquote() << "invalid checksum";
    return ReadResult::InvalidChecksum;
}

// Large entries are read in pieces of this size, each hashed on another
// thread while the next one is read; smaller ones are read and hashed whole.
constexpr std::uint64_t kReadPieceSize = std::uint64_t(2) << 20;

// Reads the dataset whole into `out` (already at its length), piece by piece
// through the library.
template <class Landed>
bool readPiecesThroughLibrary(hid_t dataset, hid_t type, hid_t space, AlignedByteVector& out, Landed landed)
{
    for (std::uint64_t offset = 0; offset < out.size(); offset += kReadPieceSize) {
        const hsize_t start = offset;
        const hsize_t count = std::min<std::uint64_t>(kReadPieceSize, out.size() - offset);
        Handle memory(H5Screate_simple(1, &count, nullptr), H5Sclose);
        if (!memory.valid() || H5Sselect_hyperslab(space, H5S_SELECT_SET, &start, nullptr, &count, nullptr) < 0
            || H5Dread(dataset, type, memory.get(), space, H5P_DEFAULT, out.data() + offset) < 0)
            return false;
        landed(offset + count);
    }
    return true;
}

// The same with positioned reads of the file's own descriptor, which skips
// the library's work per chunk and reads runs of adjacent chunks at once.
template <class Landed>
bool readPiecesDirectly(int descriptor, const std::vector<FileExtent>& extents, AlignedByteVector& out, Landed landed)
{
    for (const FileExtent& extent : extents) {
        for (std::uint64_t done = 0; done < extent.length;) {
            const std::uint64_t count = std::min(kReadPieceSize, extent.length - done);
            if (!readFully(descriptor, extent.fileOffset + done, out.data() + extent.datasetOffset + done, count))
                return false;
            done += count;
            landed(extent.datasetOffset + done);
        }
    }
    return true;
}

enum class WholeRead {
    Failed,
    Done,
    // Done with the chunks assumed to form one run (see ChunkLookup).
    DoneAssumingOneRun,
};

// The checksum of bytes being read: computed on the reading thread for a
// small entry, on a pool thread as the pieces of a large one land.
class ChecksumInFlight {
public:
    void computeNow(const AlignedByteVector& bytes) { computed_ = checksumOf(bytes); }
    void startFollowing(const std::uint8_t* data) { following_ = std::make_unique<PipelinedChecksum>(data, kContentHashSeed); }
    void landed(std::uint64_t byteCount)
    {
        if (following_)
            following_->landed(byteCount);
    }
    std::array<std::uint64_t, 2> finish() { return following_ ? following_->finish() : computed_; }

private:
    std::array<std::uint64_t, 2> computed_{0, 0};
    std::unique_ptr<PipelinedChecksum> following_;
};

// Reads the whole dataset into `out` (already at its length) and, when
// `checksum` is given, has the bytes hashed into it (see finish()).
WholeRead readWhole(hid_t file, hid_t dataset, hid_t type, hid_t space, AlignedByteVector& out,
                    ChecksumInFlight* checksum, ChunkLookup lookup)
{
    if (out.size() <= kReadPieceSize) {
        if (!out.empty() && H5Dread(dataset, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, out.data()) < 0)
            return WholeRead::Failed;
        if (checksum)
            checksum->computeNow(out);
        return WholeRead::Done;
    }
    if (checksum)
        checksum->startFollowing(out.data());
    const auto landed = [checksum](std::uint64_t byteCount) {
        if (checksum)
            checksum->landed(byteCount);
    };
    // Raw data still held by the library (a write not yet flushed) would be
    // missed by reads past it.
    if (isOpenForWriting(file) && H5Fflush(file, H5F_SCOPE_LOCAL) < 0)
        return WholeRead::Failed;
    const int descriptor = rawFileDescriptor(file);
    const std::vector<FileExtent> extents =
        descriptor >= 0 ? rawExtents(file, dataset, out.size(), lookup) : std::vector<FileExtent>();
    const bool read = extents.empty() ? readPiecesThroughLibrary(dataset, type, space, out, landed)
                                      : readPiecesDirectly(descriptor, extents, out, landed);
    if (!read)
        return WholeRead::Failed;
    const bool assumed = lookup == ChunkLookup::AssumeOneRun && extents.size() == 1;
    return assumed ? WholeRead::DoneAssumingOneRun : WholeRead::Done;
}

// Entries are read and written whole, one chunk after the other: going
// through the chunk cache would only add a copy of every chunk.
hid_t uncachedChunkAccess()
{
    static const hid_t access = [] {
        const hid_t list = H5Pcreate(H5P_DATASET_ACCESS);
        if (list >= 0)
            H5Pset_chunk_cache(list, 0, 0, H5D_CHUNK_CACHE_W0_DEFAULT);
        return list;
    }();
    return access >= 0 ? access : H5P_DEFAULT;
}

// Chunks start on a 64-byte boundary in the file, as entry buffers do in
// memory: the kernel copies a read up to twice as fast when source and
// destination share their alignment. Only where chunks go changes; files
// written without it read the same, only slower.
//
// A file written whole also gathers the library's metadata (the chunk index
// nodes above all) in blocks of kWholeFileMetadataBlock instead of 2 KiB,
// which otherwise land between the chunks of an entry as they are written
// and cut it into one run per index node.
constexpr hsize_t kWholeFileMetadataBlock = hsize_t(256) << 10;

hid_t fileAccess(WritePattern pattern)
{
    static const auto make = [](hsize_t metadataBlock) {
        const hid_t list = H5Pcreate(H5P_FILE_ACCESS);
        if (list >= 0
            && (H5Pset_alignment(list, kChunkSize, kBufferAlignment) < 0
                || (metadataBlock && H5Pset_meta_block_size(list, metadataBlock) < 0))) {
            H5Pclose(list);
            return hid_t(-1);
        }
        return list;
    };
    static const hid_t inPlace = make(0);
    static const hid_t wholeFile = make(kWholeFileMetadataBlock);
    const hid_t access = pattern == WritePattern::WholeFile ? wholeFile : inPlace;
    return access >= 0 ? access : H5P_DEFAULT;
}

// Free space is tracked in the file from one session to the next (the
// library's default forgets it at close, leaving it unused for good).
hid_t persistentFreeSpaceCreation()
{
    static const hid_t creation = [] {
        const hid_t list = H5Pcreate(H5P_FILE_CREATE);
        if (list >= 0 && H5Pset_file_space_strategy(list, H5F_FSPACE_STRATEGY_FSM_AGGR, 1, 1) < 0) {
            H5Pclose(list);
            return hid_t(-1);
        }
        return list;
    }();
    return creation >= 0 ? creation : H5P_DEFAULT;
}

// Creates the dataset `name` holding `bytes` and its checksum.
bool createFilledDataset(hid_t file, const QByteArray& name, const AlignedByteVector& bytes)
{
    const hsize_t length = bytes.size();
    const bool chunked = length > kContiguousLimit;
    const hsize_t unlimited = H5S_UNLIMITED;
    Handle space(H5Screate_simple(1, &length, chunked ? &unlimited : nullptr), H5Sclose);
    if (!space.valid())
        return false;
    Handle creation(chunked ? H5Pcreate(H5P_DATASET_CREATE) : H5P_DEFAULT, H5Pclose);
    if (chunked) {
        const hsize_t chunk = kChunkSize;
        if (!creation.valid() || H5Pset_chunk(creation.get(), 1, &chunk) < 0)
            return false;
    }
    // A large entry is hashed on another thread while it is written.
    ChecksumInFlight checksum;
    if (length > kReadPieceSize) {
        checksum.startFollowing(bytes.data());
        checksum.landed(length);
    } else {
        checksum.computeNow(bytes);
    }
    Handle dataset(H5Dcreate2(file, name.constData(), H5T_STD_U8BE, space.get(), H5P_DEFAULT, creation.get(),
                              uncachedChunkAccess()),
                   H5Dclose);
    if (!dataset.valid())
        return false;
    if (length && H5Dwrite(dataset.get(), H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data()) < 0)
        return false;
    return writeChecksum(dataset.get(), checksum.finish()) && dataset.close();
}

herr_t findExternalLink(hid_t, const char*, const H5L_info_t* info, void*)
{
    return info->type == H5L_TYPE_EXTERNAL ? 1 : 0;
}

herr_t collectDataset(hid_t group, const char* name, const H5L_info_t* info, void* paths)
{
    if (info->type != H5L_TYPE_HARD)
        return 0;
    Handle object(H5Oopen(group, name, H5P_DEFAULT), H5Oclose);
    if (object.valid() && H5Iget_type(object.get()) == H5I_DATASET)
        static_cast<QStringList*>(paths)->append(QString::fromUtf8(name));
    return 0;
}

} // namespace

bool isOpenForWriting(hid_t file)
{
    unsigned intent = 0;
    return file >= 0 && H5Fget_intent(file, &intent) >= 0 && (intent & H5F_ACC_RDWR);
}

QMutex& hdf5Mutex()
{
    static QMutex mutex;
    return mutex;
}

bool isTextModeDamaged(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::array<unsigned char, 8> head{};
    if (file.read(reinterpret_cast<char*>(head.data()), 8) != 8)
        return false;
    return std::equal(head.begin(), head.begin() + 4, kSignature.begin())
           && !std::equal(head.begin() + 4, head.end(), kSignature.begin() + 4);
}

bool hasExternalLink(hid_t file)
{
    return H5Lvisit(file, H5_INDEX_NAME, H5_ITER_NATIVE, findExternalLink, nullptr) == 1;
}

std::uint8_t readSanityFlags(hid_t file)
{
    if (H5Aexists(file, kSanityFlagsAttribute) <= 0)
        return 0;
    Handle attribute(H5Aopen(file, kSanityFlagsAttribute, H5P_DEFAULT), H5Aclose);
    if (!attribute.valid() || elementCount(attribute.get(), H5Aget_space) != 1)
        return 0;
    unsigned char flags = 0;
    if (H5Aread(attribute.get(), H5T_NATIVE_UCHAR, &flags) < 0)
        return 0;
    return flags;
}

void writeSanityFlags(hid_t file, std::uint8_t flags)
{
    if (!isOpenForWriting(file))
        return;
    Handle attribute(-1, H5Aclose);
    if (H5Aexists(file, kSanityFlagsAttribute) > 0) {
        attribute.reset(H5Aopen(file, kSanityFlagsAttribute, H5P_DEFAULT));
        // An attribute of another shape would make the one-byte write read past the value.
        if (attribute.valid() && elementCount(attribute.get(), H5Aget_space) != 1) {
            attribute.close();
            H5Adelete(file, kSanityFlagsAttribute);
        }
    }
    if (!attribute.valid()) {
        const hsize_t extent = 1;
        Handle space(H5Screate_simple(1, &extent, nullptr), H5Sclose);
        if (!space.valid())
            return;
        attribute.reset(H5Acreate2(file, kSanityFlagsAttribute, H5T_STD_U8BE, space.get(), H5P_DEFAULT, H5P_DEFAULT));
        if (!attribute.valid())
            return;
    }
    const unsigned char value = flags;
    H5Awrite(attribute.get(), H5T_NATIVE_UCHAR, &value);
    attribute.close();
    H5Fflush(file, H5F_SCOPE_LOCAL);
}

hid_t openFile(const QString& path, bool readOnly, WritePattern pattern)
{
    initialiseLibrary();
    const QFileInfo info(path);
    const QByteArray nativePath = path.toUtf8();
    if (info.exists()) {
        if (!info.isFile())
            return -1;
        // Our containers start with the signature; anything else is not handed
        // to the library, whose parser is the least hardened part of it.
        hid_t file = -1;
        if (hasSignature(path)) {
            const unsigned access = readOnly || !isWritablePath(path) ? H5F_ACC_RDONLY : H5F_ACC_RDWR;
            file = H5Fopen(nativePath.constData(), access, fileAccess(pattern));
        }
        if (file < 0) {
            if (isTextModeDamaged(path))
                archiveLogError(kChannel,
                                tr("Archive '%1' appears to have been processed as a text file and is irremediably corrupted.")
                                    .arg(path));
            return -1;
        }
        if (hasExternalLink(file)) {
            H5Fclose(file);
            throw external_link_error(path);
        }
        std::uint8_t flags = readSanityFlags(file);
        if (flags & MarkedCorrupted)
            dbgWarning(kChannel).noquote() << QStringLiteral("Archive '%1' is potentially corrupted").arg(path);
        if (flags & NotClosedProperly) {
            archiveLogWarning(kChannel, tr("Archive '%1' was not closed properly and is potentially corrupted").arg(path));
            flags |= MarkedCorrupted;
        }
        writeSanityFlags(file, flags | NotClosedProperly);
        return file;
    }
    if (readOnly)
        return -1;
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    const hid_t file =
        H5Fcreate(nativePath.constData(), H5F_ACC_TRUNC, persistentFreeSpaceCreation(), fileAccess(pattern));
    if (file >= 0)
        writeSanityFlags(file, NotClosedProperly);
    return file;
}

void closeFile(hid_t file)
{
    if (file < 0)
        return;
    if (isOpenForWriting(file))
        writeSanityFlags(file, readSanityFlags(file) & ~NotClosedProperly);
    H5Fclose(file);
}

bool entryPathExists(hid_t file, const QString& path)
{
    const QList<QByteArray> parts = pathParts(path);
    for (qsizetype count = 1; count <= parts.size(); ++count) {
        const QByteArray prefix = joinParts(parts, count);
        if (H5Lexists(file, prefix.constData(), H5P_DEFAULT) <= 0)
            return false;
        if (isExternalLink(file, prefix))
            throw external_link_error();
        if (H5Oexists_by_name(file, prefix.constData(), H5P_DEFAULT) != 1)
            return false;
    }
    return true;
}

bool writeDataset(hid_t file, const QString& path, const AlignedByteVector& bytes, WritePattern pattern)
{
    const QList<QByteArray> parts = pathParts(path);
    if (parts.isEmpty())
        return false;

    bool createdGroups = false;
    for (qsizetype count = 1; count < parts.size(); ++count) {
        const QByteArray prefix = joinParts(parts, count);
        const htri_t exists = H5Lexists(file, prefix.constData(), H5P_DEFAULT);
        if (exists < 0)
            return false;
        if (exists > 0) {
            if (isExternalLink(file, prefix))
                throw external_link_error();
            continue;
        }
        Handle group(H5Gcreate2(file, prefix.constData(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose);
        if (!group.valid())
            return false;
        createdGroups = true;
    }
    if (createdGroups)
        H5Fflush(file, H5F_SCOPE_GLOBAL);

    const QByteArray name = joinParts(parts, parts.size());
    const htri_t exists = H5Lexists(file, name.constData(), H5P_DEFAULT);
    if (exists < 0)
        return false;
    const bool replacing = exists > 0;
    if (replacing) {
        if (isExternalLink(file, name))
            throw external_link_error();
        // A dangling soft link is left as it is.
        if (!entryPathExists(file, path))
            return false;
    }

    if (replacing && pattern == WritePattern::WholeFile) {
        if (H5Ldelete(file, name.constData(), H5P_DEFAULT) < 0)
            return false;
        const bool written = createFilledDataset(file, name, bytes);
        if (!written && H5Lexists(file, name.constData(), H5P_DEFAULT) > 0)
            H5Ldelete(file, name.constData(), H5P_DEFAULT);
        return H5Fflush(file, H5F_SCOPE_LOCAL) >= 0 && written;
    }

    const QByteArray folder = joinParts(parts, parts.size() - 1);
    const QByteArray incoming = (folder.isEmpty() ? QByteArray() : folder + '/') + kIncomingPrefix + parts.last();
    if (H5Lexists(file, incoming.constData(), H5P_DEFAULT) > 0)
        H5Ldelete(file, incoming.constData(), H5P_DEFAULT);
    if (!createFilledDataset(file, incoming, bytes)) {
        if (H5Lexists(file, incoming.constData(), H5P_DEFAULT) > 0)
            H5Ldelete(file, incoming.constData(), H5P_DEFAULT);
        H5Fflush(file, H5F_SCOPE_LOCAL);
        return false;
    }
    if (replacing && H5Ldelete(file, name.constData(), H5P_DEFAULT) < 0) {
        H5Ldelete(file, incoming.constData(), H5P_DEFAULT);
        H5Fflush(file, H5F_SCOPE_LOCAL);
        return false;
    }
    const bool moved = H5Lmove(file, incoming.constData(), file, name.constData(), H5P_DEFAULT, H5P_DEFAULT) >= 0;
    return H5Fflush(file, H5F_SCOPE_LOCAL) >= 0 && moved;
}

namespace {

// A dataset vetted for reading: one of the system's byte datasets, in the
// file itself and unfiltered.
struct ReadableDataset {
    Handle dataset{-1, H5Dclose};
    Handle type{-1, H5Tclose};
    Handle space{-1, H5Sclose};
    std::uint64_t size = 0;
};

bool openReadable(hid_t file, const QString& path, ReadableDataset& readable)
{
    const QByteArray name = pathParts(path).join('/');
    readable.dataset.reset(H5Dopen2(file, name.constData(), uncachedChunkAccess()));
    if (!readable.dataset.valid())
        return false;

    Handle creation(H5Dget_create_plist(readable.dataset.get()), H5Pclose);
    if (!creation.valid())
        return false;
    // Data kept in other files is never followed.
    if (H5Pget_layout(creation.get()) == H5D_VIRTUAL || H5Pget_external_count(creation.get()) != 0)
        throw external_link_error();
    // The system never filters its data; a filtered dataset could expand far
    // beyond the file.
    if (H5Pget_nfilters(creation.get()) != 0)
        return false;

    readable.type.reset(H5Dget_type(readable.dataset.get()));
    readable.space.reset(H5Dget_space(readable.dataset.get()));
    if (!readable.type.valid() || !readable.space.valid() || H5Tget_class(readable.type.get()) != H5T_INTEGER
        || H5Tget_size(readable.type.get()) != 1)
        return false;
    const int rank = H5Sget_simple_extent_ndims(readable.space.get());
    const hssize_t points = H5Sget_simple_extent_npoints(readable.space.get());
    if (rank < 0 || rank > 1 || points < 0)
        return false;
    readable.size = std::uint64_t(points);
    return true;
}

// Sizes `out` for `wanted` bytes of the dataset. Unfiltered bytes cannot
// outnumber the file's; a larger extent is damage, and must not turn into a
// huge allocation.
bool makeRoom(hid_t file, AlignedByteVector& out, std::uint64_t wanted)
{
    hsize_t fileSize = 0;
    if (H5Fget_filesize(file, &fileSize) < 0 || wanted > fileSize)
        return false;
    try {
        out.resize(wanted);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

struct PendingRead::State {
    // The result when it was known without waiting for a checksum.
    std::optional<ReadResult> known;
    StoredChecksum stored;
    ChecksumInFlight checksum;
    WholeRead read = WholeRead::Failed;
};

PendingRead::PendingRead(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

PendingRead::~PendingRead() = default;
PendingRead::PendingRead(PendingRead&&) noexcept = default;
PendingRead& PendingRead::operator=(PendingRead&&) noexcept = default;

std::optional<ReadResult> PendingRead::finish()
{
    if (state_->known)
        return state_->known;
    const std::array<std::uint64_t, 2> actual = state_->checksum.finish();
    const StoredChecksum& stored = state_->stored;
    if (state_->read == WholeRead::DoneAssumingOneRun && stored.kind == StoredChecksum::Present
        && actual != stored.words)
        return std::nullopt;
    return state_->known = verifyChecksum(stored, actual);
}

namespace {

PendingRead startWholeRead(hid_t file, const ReadableDataset& readable, AlignedByteVector& out, ChunkLookup lookup)
{
    auto pending = std::make_unique<PendingRead::State>();
    PendingRead::State& state = *pending;
    state.stored = storedChecksum(file, readable.dataset.get());
    if (state.stored.kind == StoredChecksum::Unknown) {
        state.known = ReadResult::Failed;
        return PendingRead(std::move(pending));
    }
    const bool checked = state.stored.kind != StoredChecksum::Absent;
    // Looking up every chunk of a large entry costs about a sixth of reading
    // it; the checksum tells whether the chunks formed one run after all.
    state.read = readWhole(file, readable.dataset.get(), readable.type.get(), readable.space.get(), out,
                           checked ? &state.checksum : nullptr, checked ? lookup : ChunkLookup::EveryChunk);
    if (state.read == WholeRead::Failed)
        state.known = ReadResult::Failed;
    else if (!checked)
        state.known = ReadResult::Ok;
    return PendingRead(std::move(pending));
}

} // namespace

PendingRead startReadingDataset(hid_t file, const QString& path, AlignedByteVector& out)
{
    ReadableDataset readable;
    if (!openReadable(file, path, readable) || !makeRoom(file, out, readable.size)) {
        auto failed = std::make_unique<PendingRead::State>();
        failed->known = ReadResult::Failed;
        return PendingRead(std::move(failed));
    }
    return startWholeRead(file, readable, out, ChunkLookup::AssumeOneRun);
}

ReadResult readDataset(hid_t file, const QString& path, AlignedByteVector& out, std::uint64_t maxSize)
{
    ReadableDataset readable;
    if (!openReadable(file, path, readable))
        return ReadResult::Failed;
    const std::uint64_t wanted = std::min(maxSize, readable.size);
    if (!makeRoom(file, out, wanted))
        return ReadResult::Failed;
    if (wanted < readable.size) {
        if (wanted == 0)
            return ReadResult::Ok;
        const hsize_t start = 0;
        const hsize_t count = wanted;
        Handle memory(H5Screate_simple(1, &count, nullptr), H5Sclose);
        if (!memory.valid()
            || H5Sselect_hyperslab(readable.space.get(), H5S_SELECT_SET, &start, nullptr, &count, nullptr) < 0)
            return ReadResult::Failed;
        return H5Dread(readable.dataset.get(), readable.type.get(), memory.get(), readable.space.get(), H5P_DEFAULT,
                       out.data())
                       >= 0
                   ? ReadResult::Ok
                   : ReadResult::Failed;
    }
    if (const std::optional<ReadResult> result = startWholeRead(file, readable, out, ChunkLookup::AssumeOneRun).finish())
        return *result;
    return startWholeRead(file, readable, out, ChunkLookup::EveryChunk).finish().value_or(ReadResult::Failed);
}

QStringList datasetPaths(hid_t file)
{
    QStringList paths;
    H5Lvisit(file, H5_INDEX_NAME, H5_ITER_NATIVE, collectDataset, &paths);
    return paths;
}

} // namespace hdf5
} // namespace Zdk
