#include "kxapplicationstate/ProjectArchives.h"

#include "kxapplicationstate/ApplicationLog.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ContainerCheck.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/archive/Hdf5Archive.h"
#include "paintdata/archive/MemoryArchive.h"

#include <QDataStream>
#include <QFileInfo>

#include <atomic>
#include <stdexcept>

namespace Zdk {

namespace {

const QUrl kAnalyticsEntry(QStringLiteral("analytics_name.txt"));
std::atomic<bool> writeAnalyticsNameFlag{false};

std::unique_ptr<AbstractArchive> registered(std::unique_ptr<AbstractArchive> archive)
{
    if (!archive || !archive->registerArchive())
        return nullptr;
    return archive;
}

// Project files only: folders are read through the file system.
void walkOutsideFile(const QFileInfo& info)
{
    if (!info.isFile() || info.suffix() == QLatin1String("toc"))
        return;
    if (const std::optional<QString> refusal = checkContainerInHelper(info.absoluteFilePath())) {
        AppLog::error(QStringLiteral("Project"), *refusal);
        throw std::runtime_error(refusal->toStdString());
    }
}

} // namespace

std::unique_ptr<AbstractArchive> openProjectArchive(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return registered(std::make_unique<FileSystemArchive>(QUrl::fromLocalFile(info.absoluteFilePath()),
                                                              ArchiveAccessMode::FixedReadOnly));
    if (info.suffix() == QLatin1String("toc"))
        return registered(std::make_unique<FileSystemArchive>(QUrl::fromLocalFile(info.absolutePath()),
                                                              ArchiveAccessMode::FixedReadOnly));
    if (!info.isFile())
        return nullptr;
    return registered(
        std::make_unique<Hdf5Archive>(QUrl::fromLocalFile(info.absoluteFilePath()), ArchiveAccessMode::ReadOnly));
}

std::unique_ptr<AbstractArchive> openOutsideProjectArchive(const QString& path)
{
    walkOutsideFile(QFileInfo(path));
    return openProjectArchive(path);
}

std::unique_ptr<AbstractArchive> openTemplateArchive(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    walkOutsideFile(QFileInfo(path));
    return registered(std::make_unique<Hdf5Archive>(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()),
                                                    ArchiveAccessMode::FixedReadOnly));
}

std::unique_ptr<AbstractArchive> createMemoryProjectArchive(const QString& name)
{
    auto archive = registered(std::make_unique<MemoryArchive>(name));
    if (archive)
        archive->setAccessMode(ArchiveAccessMode::FixedReadOnly);
    return archive;
}

std::unique_ptr<AbstractArchive> createWritableProjectArchive(const QString& path)
{
    return registered(std::make_unique<Hdf5Archive>(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()),
                                                    ArchiveAccessMode::ReadWrite, hdf5::WritePattern::WholeFile));
}

QString readAnalyticsName(AbstractArchive* archive)
{
    if (archive == nullptr || !archive->containsPath(kAnalyticsEntry))
        return {};
    ArchiveDevice device(archive, kAnalyticsEntry, QIODevice::ReadOnly);
    if (!device.isOpen())
        return {};
    QString name;
    QDataStream stream(device.device());
    stream >> name;
    return stream.status() == QDataStream::Ok ? name : QString();
}

void writeAnalyticsName(AbstractArchive* archive, const QString& name)
{
    if (!writeAnalyticsNameFlag)
        return;
    ArchiveDevice device(archive, kAnalyticsEntry, QIODevice::WriteOnly);
    if (!device.isOpen())
        return;
    QDataStream stream(device.device());
    stream << name;
    device.close();
}

void setWriteResourcesAnalyticsName(bool enabled)
{
    writeAnalyticsNameFlag = enabled;
}

bool writeResourcesAnalyticsName()
{
    return writeAnalyticsNameFlag;
}

} // namespace Zdk
