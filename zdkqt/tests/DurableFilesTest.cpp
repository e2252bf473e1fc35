#include "zdkqt/DurableFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(DurableFilesTest, CopyReplacesTheTargetWithTheSourceBytes)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString target = dir.filePath(QStringLiteral("target"));
    // Empty, small, and several kernel copy calls long.
    for (const int size : {0, 3, (5 << 20) + 7}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 4096);
        writeBytes(source, bytes);
        writeBytes(target, QByteArray(6 << 20, 'x')); // longer than any source: must not show through
        ASSERT_TRUE(Zdk::copyFileContent(source, target)) << size;
        EXPECT_EQ(fileBytes(target), bytes) << size;
    }
}

TEST(DurableFilesTest, FailuresLeaveNothingBehindAndReportNoStep)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const QString target = dir.filePath(QStringLiteral("target"));
    int steps = 0;
    const Zdk::FileStepObserver previous = Zdk::setFileStepObserver([&steps](const Zdk::FileStep&) { ++steps; });
    EXPECT_FALSE(Zdk::copyFileContent(missing, target));
    EXPECT_FALSE(Zdk::copyFileContent(dir.path(), target)) << "a folder is no file to copy";
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(Zdk::syncFile(missing));
    EXPECT_FALSE(Zdk::publishFile(missing, target));
    EXPECT_FALSE(Zdk::linkFile(missing, target));
    Zdk::setFileStepObserver(previous);
    EXPECT_EQ(steps, 0);
}

} // namespace
