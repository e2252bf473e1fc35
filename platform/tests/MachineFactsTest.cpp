#include "platform/cpu_info.h"
#include "platform/firmware_info.h"
#include "platform/memory_info.h"
#include "platform/process_names.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zdk::Platform;

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(MachineFacts, CpuIdentityComesFromTheFirstProcessorOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cpuinfo"));
    writeFile(path, "processor\t: 0\nvendor_id\t: AuthenticAMD\ncpu family\t: 23\nmodel\t\t: 49\n"
                    "model name\t: AMD Ryzen\n\nprocessor\t: 1\nvendor_id\t: Other\nmodel\t\t: 1\n");
    const CpuIdentity identity = cpuIdentity(path);
    EXPECT_EQ(identity.vendor, QStringLiteral("AuthenticAMD"));
    EXPECT_EQ(identity.family, QStringLiteral("23"));
    EXPECT_EQ(identity.model, QStringLiteral("49"));
    EXPECT_TRUE(cpuIdentity(dir.filePath(QStringLiteral("missing"))).vendor.isEmpty());
}

TEST(MachineFacts, FirmwareFieldsAreTrimmedAndMissingOnesEmpty)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("board_vendor")), "Micro-Star\n");
    writeFile(dir.filePath(QStringLiteral("bios_date")), "10/20/2019\n");
    const FirmwareInfo info = firmwareInfo(dir.path());
    EXPECT_EQ(info.boardVendor, QStringLiteral("Micro-Star"));
    EXPECT_EQ(info.biosDate, QStringLiteral("10/20/2019"));
    EXPECT_TRUE(info.boardName.isEmpty());
    EXPECT_TRUE(info.biosVersion.isEmpty());
}

TEST(MachineFacts, MemoryAndSwapAreReadInBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("meminfo"));
    writeFile(path, "MemTotal:       16384 kB\nMemFree:  1 kB\nSwapTotal:          0 kB\n");
    const MemoryInfo info = memoryInfo(path);
    EXPECT_EQ(info.physicalBytes, 16384u * 1024u);
    EXPECT_EQ(info.swapBytes, 0u);
    EXPECT_GT(memoryInfo().physicalBytes, 0u);
}

TEST(MachineFacts, ProcessNamesIncludeThisProgram)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
    EXPECT_TRUE(runningProcessNames().contains(self));
}

} // namespace
