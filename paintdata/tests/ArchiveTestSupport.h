#pragma once

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveLog.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <memory>
#include <string>

namespace Zdk::ArchiveTesting {

// Collects what the archive layer says, on the user's log and on Qt's
// developer streams, while it lives.
class MessageCapture {
public:
    MessageCapture()
    {
        current() = this;
        previousHandler_ = qInstallMessageHandler(&MessageCapture::handleQtMessage);
        previousSink_ = setArchiveLogSink([this](ArchiveLogSeverity, const QString& channel, const QString& message) {
            add(QStringLiteral("[%1] %2").arg(channel, message));
        });
    }
    ~MessageCapture()
    {
        setArchiveLogSink(previousSink_);
        qInstallMessageHandler(previousHandler_);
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
    void clear()
    {
        QMutexLocker locker(&mutex_);
        messages_.clear();
    }

private:
    static MessageCapture*& current()
    {
        static MessageCapture* capture = nullptr;
        return capture;
    }
    static void handleQtMessage(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (MessageCapture* capture = current())
            capture->add(message);
    }
    void add(const QString& message)
    {
        QMutexLocker locker(&mutex_);
        messages_.append(message);
    }

    mutable QMutex mutex_;
    QStringList messages_;
    QtMessageHandler previousHandler_ = nullptr;
    ArchiveLogSink previousSink_;
};

inline QByteArray bytesOf(const SharedAlignedBuffer& buffer)
{
    return QByteArray(reinterpret_cast<const char*>(buffer->data()), qsizetype(buffer->size()));
}

// Writes `bytes` through the archive's device of `url`; false when the
// archive refused or could not store them.
inline bool writeEntry(AbstractArchive& archive, const QUrl& url, const QByteArray& bytes,
                       QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QIODevice* device = archive.open(url, mode);
    if (!device)
        return false;
    const bool written = device->write(bytes) == bytes.size();
    return archive.closeEntry(device) && written;
}

inline std::optional<QByteArray> readEntry(const AbstractArchive& archive, const QUrl& url)
{
    const auto buffer = archive.readAll(url);
    if (!buffer)
        return std::nullopt;
    return bytesOf(*buffer);
}

inline QUrl relative(const char* path)
{
    return QUrl(QString::fromUtf8(path));
}

} // namespace Zdk::ArchiveTesting
