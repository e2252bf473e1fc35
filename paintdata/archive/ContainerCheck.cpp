#include "paintdata/archive/ContainerCheck.h"

#include "paintdata/archive/Hdf5Container.h"
#include "paintdata/archive/Hdf5Handle.h"
#include "paintdata/archive/Hdf5RawExtents.h"
#include "zdkqt/helperprocess/HelperChannel.h"
#include "zdkqt/helperprocess/HelperProtocol.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <vector>

namespace Zdk {
namespace {

using namespace hdf5;

// Entries up to this size are read whole, as the program reads them; larger
// ones as a prefix through the library and every chunk looked up, which
// covers what the library parses for them without reading their bytes.
constexpr std::uint64_t kWholeReadLimit = std::uint64_t(1) << 20;
constexpr hsize_t kAttributeReadLimit = hsize_t(1) << 20;

herr_t readAttribute(hid_t location, const char* name, const H5A_info_t*, void*)
{
    Handle attribute(H5Aopen(location, name, H5P_DEFAULT), H5Aclose);
    Handle type(attribute.valid() ? H5Aget_type(attribute.get()) : H5I_INVALID_HID, H5Tclose);
    Handle space(attribute.valid() ? H5Aget_space(attribute.get()) : H5I_INVALID_HID, H5Sclose);
    if (!type.valid() || !space.valid() || H5Tis_variable_str(type.get()) != 0 || H5Tdetect_class(type.get(), H5T_VLEN) != 0)
        return 0;
    const hsize_t bytes = H5Aget_storage_size(attribute.get());
    const hssize_t points = H5Sget_simple_extent_npoints(space.get());
    const std::size_t element = H5Tget_size(type.get());
    if (bytes == 0 || bytes > kAttributeReadLimit || points <= 0 || element == 0
        || std::uint64_t(points) * element > kAttributeReadLimit)
        return 0;
    std::vector<char> buffer(std::size_t(points) * element);
    H5Aread(attribute.get(), type.get(), buffer.data());
    return 0;
}

herr_t readAttributesOf(hid_t group, const char* name, const H5L_info_t* info, void*)
{
    if (info->type != H5L_TYPE_HARD)
        return 0;
    Handle object(H5Oopen(group, name, H5P_DEFAULT), H5Oclose);
    if (object.valid()) {
        hsize_t index = 0;
        H5Aiterate2(object.get(), H5_INDEX_NAME, H5_ITER_NATIVE, &index, readAttribute, nullptr);
    }
    return 0;
}

void walkDataset(hid_t file, const QString& path)
{
    AlignedByteVector bytes;
    // Refused datasets (wrong type, filtered, virtual) end here, as in the program.
    if (readDataset(file, path, bytes, kWholeReadLimit + 1) != ReadResult::Ok || bytes.size() <= kWholeReadLimit)
        return;
    Handle dataset(H5Dopen2(file, path.toUtf8().constData(), H5P_DEFAULT), H5Dclose);
    Handle space(dataset.valid() ? H5Dget_space(dataset.get()) : H5I_INVALID_HID, H5Sclose);
    const hssize_t size = space.valid() ? H5Sget_simple_extent_npoints(space.get()) : -1;
    if (size > 0)
        rawExtents(file, dataset.get(), std::uint64_t(size), ChunkLookup::EveryChunk);
}

} // namespace

void walkContainer(const QString& path)
{
    QMutexLocker locker(&hdf5Mutex());
    const hid_t file = openFile(path, true);
    if (file < 0)
        return;
    hasExternalLink(file);
    readSanityFlags(file);
    hsize_t index = 0;
    H5Aiterate2(file, H5_INDEX_NAME, H5_ITER_NATIVE, &index, readAttribute, nullptr);
    H5Lvisit(file, H5_INDEX_NAME, H5_ITER_NATIVE, readAttributesOf, nullptr);
    for (const QString& entry : datasetPaths(file)) {
        try {
            walkDataset(file, entry);
        } catch (const external_link_error&) {
            // The program refuses it as well, by the same check.
        }
    }
    closeFile(file);
}

int runContainerTask(HelperChannel& channel, const QStringList& arguments)
{
    if (arguments.size() != 1)
        return HelperProtocol::ExitBadArguments;
    walkContainer(arguments.first());
    return channel.sendResult() ? 0 : HelperProtocol::ExitFailed;
}

std::optional<QString> checkContainerInHelper(const QString& path, std::optional<HelperLimits> limits)
{
    const QFileInfo file(path);
    HelperTask task;
    task.arguments = QStringList{QLatin1String(kContainerTask), file.absoluteFilePath()};
    // A minute, and a second more per 256 MB of the file.
    task.limits = limits.value_or(
        HelperLimits{std::chrono::seconds(60) + std::chrono::seconds(std::uint64_t(file.size()) >> 28), 0});
    HelperFailure failure;
    if (runHelper(task, failure))
        return std::nullopt;
    if (failure.kind == HelperFailure::Reported)
        return failure.reason;
    return QStringLiteral("The project file '%1' is damaged: %2").arg(QDir::toNativeSeparators(path), failure.reason);
}

} // namespace Zdk
