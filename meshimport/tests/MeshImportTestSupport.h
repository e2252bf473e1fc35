#pragma once

#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/FileSystemArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace Zdk::MeshImportTesting {

// Collects Qt's developer messages while it lives.
class MessageCapture {
public:
    MessageCapture()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    bool contains(const QString& text) const
    {
        QMutexLocker locker(&mutex_);
        for (const QString& message : messages_)
            if (message.contains(text))
                return true;
        return false;
    }
    QStringList messages() const
    {
        QMutexLocker locker(&mutex_);
        return messages_;
    }

private:
    static MessageCapture*& current()
    {
        static MessageCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (MessageCapture* capture = current()) {
            QMutexLocker locker(&capture->mutex_);
            capture->messages_.append(message);
        }
    }

    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList messages_;
};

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
