#pragma once

#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/tests/ArchiveTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace Zdk::MeshImportTesting {

using ArchiveTesting::MessageCapture;

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A temporary folder reachable through the file-system archive at
// "file:///", as the application registers it.
class ArchiveFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(files.registerArchive());
    }

    QString path(const QString& relative) const { return temp.path() + QLatin1Char('/') + relative; }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }

    ArchiveRegistry registry;
    FileSystemArchive files{QUrl(QStringLiteral("file:///")), ArchiveAccessMode::ReadWrite};
    QTemporaryDir temp;
};

} // namespace Zdk::MeshImportTesting
