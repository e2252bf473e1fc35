#pragma once

#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/Hdf5Archive.h"
#include "paintdata/archive/Hdf5Container.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Zdk::ArchiveTesting {

// An archive file in a temporary folder, opened through the archive layer or,
// as another tool would write it, with the library directly.
class Hdf5ArchiveFixture : public ::testing::Test {
protected:
    // `relativePath` places the file below the temporary folder.
    explicit Hdf5ArchiveFixture(QString relativePath = QStringLiteral("project.wmr"))
        : relativePath_(std::move(relativePath))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        path = temp.path() + QLatin1Char('/') + relativePath_;
        url = QUrl::fromLocalFile(path);
    }

    std::unique_ptr<Hdf5Archive> openArchive(ArchiveAccessMode mode)
    {
        auto archive = std::make_unique<Hdf5Archive>(url, mode);
        if (!archive->registerArchive())
            return nullptr;
        return archive;
    }

    // Runs `work` on the file opened, or created anew, with the library
    // directly.
    void withRawFile(const std::function<void(hid_t)>& work, bool create = false)
    {
        {
            // Lets the archive code set the library up first.
            Hdf5Archive probe(QUrl::fromLocalFile(temp.path() + QStringLiteral("/probe.wmr")), ArchiveAccessMode::ReadWrite);
            probe.isValid();
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QMutexLocker locker(&hdf5::hdf5Mutex());
        const QByteArray name = path.toUtf8();
        const hid_t file = create ? H5Fcreate(name.constData(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT)
                                  : H5Fopen(name.constData(), H5F_ACC_RDWR, H5P_DEFAULT);
        ASSERT_GE(file, 0);
        work(file);
        H5Fclose(file);
    }

    ArchiveRegistry registry;
    QTemporaryDir temp;
    QString path;
    QUrl url;

private:
    QString relativePath_;
};

} // namespace Zdk::ArchiveTesting
