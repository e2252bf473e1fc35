#include "zdkqt/QIODeviceStream.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zdk::Stream::QIODeviceStream;

namespace {

// A sequential device that hands out at most `readChunk` bytes per read,
// accepts at most `writeChunk` bytes per write (or refuses every write) and
// records the size of each write it is given.
class ChunkedDevice : public QIODevice {
public:
    QByteArray data;
    std::vector<qint64> writes;
    qint64 readChunk = 1 << 20;
    qint64 writeChunk = 1 << 20;
    bool refuseWrites = false;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* buffer, qint64 count) override
    {
        const qint64 n = std::min({count, readChunk, qint64(data.size()) - readPos_});
        std::copy_n(data.constData() + readPos_, n, buffer);
        readPos_ += n;
        return n;
    }
    qint64 writeData(const char* buffer, qint64 count) override
    {
        writes.push_back(count);
        if (refuseWrites)
            return -1;
        const qint64 n = std::min(count, writeChunk);
        data.append(buffer, int(n));
        return n;
    }

private:
    qint64 readPos_ = 0;
};

TEST(QIODeviceStream, RoundTripsFormattedAndRawDataThroughABuffer)
{
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    QIODeviceStream stream(&buffer);
    const std::string blob(10000, 'x');
    stream << 42 << ' ' << 3.5 << ' ' << "word" << '\n';
    stream.write(blob.data(), std::streamsize(blob.size()));
    stream.seekg(0);

    int number = 0;
    double real = 0;
    std::string word;
    stream >> number >> real >> word;
    stream.get();
    std::string back(blob.size(), '\0');
    stream.read(back.data(), std::streamsize(back.size()));
    EXPECT_EQ(number, 42);
    EXPECT_EQ(real, 3.5);
    EXPECT_EQ(word, "word");
    EXPECT_EQ(back, blob);
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(stream.eof());
}

TEST(QIODeviceStream, SeeksRelativeToTheEndOfTheDevice)
{
    QByteArray bytes("0123456789");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QIODeviceStream stream(&buffer);

    std::string all;
    std::getline(stream, all);
    EXPECT_EQ(all, "0123456789");
    EXPECT_TRUE(stream.eof());
    stream.clear();
    EXPECT_EQ(stream.seekg(0, std::ios_base::end).tellg(), 10);
    EXPECT_EQ(stream.seekg(-4, std::ios_base::end).tellg(), 6);
    EXPECT_EQ(stream.get(), '6');
}

TEST(QIODeviceStream, ReportsEndOfFileOnAnEmptyDevice)
{
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QIODeviceStream stream(&buffer);
    EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(stream.eof());
}

TEST(QIODeviceStream, ShortReadsStillDeliverEveryByte)
{
    ChunkedDevice device;
    for (int index = 0; index < 9000; ++index)
        device.data.append(char('a' + index % 26));
    device.readChunk = 7;
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QIODeviceStream stream(&device);

    std::string read(9000, '\0');
    stream.read(read.data(), 9000);
    EXPECT_EQ(stream.gcount(), 9000);
    EXPECT_EQ(QByteArray(read.data(), int(read.size())), device.data);
}

TEST(QIODeviceStream, WritesInWholeBuffersAndFlushesTheRestOnDestruction)
{
    ChunkedDevice device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    {
        QIODeviceStream stream(&device);
        const std::string bytes(5000, 'z');
        stream.write(bytes.data(), std::streamsize(bytes.size()));
    }
    EXPECT_EQ(device.data.size(), 5000);
    EXPECT_EQ(device.writes, (std::vector<qint64>{4100, 900}));
}

TEST(QIODeviceStream, ADeviceTakingFewBytesPerWriteStillGetsEveryByteOnce)
{
    ChunkedDevice device;
    device.writeChunk = 1000;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    std::string bytes;
    for (int index = 0; index < 6000; ++index)
        bytes.push_back(char(index % 251));
    {
        QIODeviceStream stream(&device);
        stream.write(bytes.data(), std::streamsize(bytes.size()));
        EXPECT_TRUE(stream.good());
    }
    EXPECT_EQ(device.data, QByteArray(bytes.data(), int(bytes.size())));
}

TEST(QIODeviceStream, ARefusedWriteLeavesTheStreamBad)
{
    ChunkedDevice device;
    device.refuseWrites = true;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    {
        QIODeviceStream stream(&device);
        stream << "lost";
        EXPECT_TRUE(stream.good()); // still buffered
        stream.flush();
        EXPECT_TRUE(stream.bad());
        const std::string more(5000, 'm');
        stream.write(more.data(), std::streamsize(more.size()));
        EXPECT_TRUE(stream.bad());
    }
    EXPECT_TRUE(device.data.isEmpty());
    EXPECT_FALSE(device.writes.empty());
}

TEST(QIODeviceStream, AWriteToAReadOnlyDeviceFailsWithoutCrashing)
{
    QByteArray bytes("content");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QIODeviceStream stream(&buffer);
    stream << "more";
    stream.flush();
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(bytes, QByteArray("content"));
}

} // namespace
