#include "zdkqt/QIODevice_AlignedBuffer.h"
#include "zdkqt/QIODevice_SharedBuffer.h"
#include "zdkqt/SharedAlignedBuffer.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Zdk::AlignedByteVector;
using Zdk::QIODevice_AlignedBuffer;
using Zdk::QIODevice_SharedBuffer;
using Zdk::SharedAlignedBuffer;

AlignedByteVector bytesOf(const char* text)
{
    AlignedByteVector v;
    for (const char* p = text; *p; ++p)
        v.push_back(std::uint8_t(*p));
    return v;
}

bool isAligned(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
}

TEST(AlignedByteVectorTest, StorageStaysOn64ByteBoundaryWhileGrowing)
{
    AlignedByteVector v;
    for (std::size_t size : {1u, 3u, 65u, 1000u, 4097u, 1u << 20}) {
        v.resize(size);
        EXPECT_TRUE(isAligned(v.data())) << size;
    }
    const auto capacity = v.capacity();
    v.resize(5);
    EXPECT_EQ(v.capacity(), capacity);
    EXPECT_TRUE(isAligned(AlignedByteVector(v).data()));
}

TEST(AlignedBufferDeviceTest, StreamsWrittenDataBackThroughQDataStream)
{
    AlignedByteVector v;
    QIODevice_AlignedBuffer device(&v);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    {
        QDataStream out(&device);
        out << quint32(0xdeadbeef) << QStringLiteral("in place");
    }
    device.close();
    EXPECT_EQ(v.size(), 4u + 4u + 16u);

    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QDataStream in(&device);
    quint32 word = 0;
    QString text;
    in >> word >> text;
    EXPECT_EQ(word, 0xdeadbeefu);
    EXPECT_EQ(text, QStringLiteral("in place"));
    EXPECT_TRUE(device.atEnd());
    char byte;
    EXPECT_EQ(device.read(&byte, 1), 0);
    EXPECT_EQ(device.write("x", 1), -1);
    EXPECT_EQ(v.size(), 24u);
}

TEST(AlignedBufferDeviceTest, TruncateEmptiesTheVectorAndMakesItWritable)
{
    AlignedByteVector v = bytesOf("abcdef");
    QIODevice_AlignedBuffer device(&v);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Truncate));
    EXPECT_TRUE(device.isWritable());
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(device.write("xy", 2), 2);
    EXPECT_EQ(v, bytesOf("xy"));
}

TEST(AlignedBufferDeviceTest, AppendWritesAfterTheExistingBytes)
{
    AlignedByteVector v = bytesOf("abc");
    QIODevice_AlignedBuffer device(&v);
    ASSERT_TRUE(device.open(QIODevice::Append));
    EXPECT_EQ(device.pos(), 3);
    EXPECT_EQ(device.write("de", 2), 2);
    EXPECT_EQ(v, bytesOf("abcde"));
}

TEST(AlignedBufferDeviceTest, WritePastTheEndGrowsAndOverwrites)
{
    AlignedByteVector v = bytesOf("abc");
    QIODevice_AlignedBuffer device(&v);
    ASSERT_TRUE(device.open(QIODevice::ReadWrite));
    ASSERT_TRUE(device.seek(2));
    EXPECT_EQ(device.write("WXYZ", 4), 4);
    EXPECT_EQ(v, bytesOf("abWXYZ"));
}

TEST(AlignedBufferDeviceTest, SeekPastTheEndZeroFillsOnlyWhenWritable)
{
    struct Case {
        QIODevice::OpenMode mode;
        bool grows;
    };
    for (const Case& c : {Case{QIODevice::ReadWrite, true}, Case{QIODevice::ReadOnly, false}}) {
        AlignedByteVector v = bytesOf("abc");
        QIODevice_AlignedBuffer device(&v);
        ASSERT_TRUE(device.open(c.mode));
        EXPECT_EQ(device.seek(13), c.grows);
        EXPECT_FALSE(device.seek(-1));
        if (c.grows) {
            ASSERT_EQ(v.size(), 13u);
            for (std::size_t i = 3; i < 13; ++i)
                EXPECT_EQ(v[i], 0) << i;
        } else {
            EXPECT_EQ(v.size(), 3u);
        }
    }
}

TEST(AlignedBufferDeviceTest, WriteAfterTheVectorShrankZeroFillsTheGap)
{
    AlignedByteVector v(32, 0xAB);
    QIODevice_AlignedBuffer device(&v);
    ASSERT_TRUE(device.open(QIODevice::ReadWrite));
    ASSERT_TRUE(device.seek(20));
    v.resize(4); // capacity keeps the old 0xAB bytes behind the end
    EXPECT_EQ(device.write("z", 1), 1);
    ASSERT_EQ(v.size(), 21u);
    for (std::size_t i = 4; i < 20; ++i)
        EXPECT_EQ(v[i], 0) << i;
    EXPECT_EQ(v[20], 'z');
    char buffer[4];
    ASSERT_TRUE(device.seek(21));
    v.resize(2);
    EXPECT_EQ(device.read(buffer, 4), 0);
    EXPECT_FALSE(device.canReadLine());
}

TEST(AlignedBufferDeviceTest, CanReadLineFollowsTheLastLineFeed)
{
    AlignedByteVector v = bytesOf("one\ntwo\nrest");
    QIODevice_AlignedBuffer device(&v);
    EXPECT_FALSE(device.canReadLine());
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_TRUE(device.canReadLine());
    EXPECT_EQ(device.readLine(), QByteArray("one\n"));
    EXPECT_TRUE(device.canReadLine());
    EXPECT_EQ(device.readLine(), QByteArray("two\n"));
    EXPECT_FALSE(device.canReadLine());
    EXPECT_EQ(device.readAll(), QByteArray("rest"));
}

TEST(AlignedBufferDeviceTest, MetaObjectNamesIncludeTheNamespace)
{
    EXPECT_STREQ(QIODevice_AlignedBuffer::staticMetaObject.className(), "Zdk::QIODevice_AlignedBuffer");
    EXPECT_STREQ(QIODevice_SharedBuffer::staticMetaObject.className(), "Zdk::QIODevice_SharedBuffer");
}

TEST(ReadAllAlignedTest, ReadsFromThePositionToTheEnd)
{
    QByteArray source("0123456789");
    QBuffer buffer(&source);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(buffer.seek(4));
    const AlignedByteVector bytes = Zdk::readAllAligned(buffer);
    EXPECT_EQ(bytes, bytesOf("456789"));
    EXPECT_TRUE(isAligned(bytes.data()));
    EXPECT_TRUE(Zdk::readAllAligned(buffer).empty());

    QBuffer writeOnly(&source);
    ASSERT_TRUE(writeOnly.open(QIODevice::WriteOnly));
    EXPECT_TRUE(Zdk::readAllAligned(writeOnly).empty());
}

TEST(SharedBufferDeviceTest, WriterGetsPrivateCopyAndOtherHolderKeepsItsBytes)
{
    SharedAlignedBuffer first(bytesOf("shared"));
    SharedAlignedBuffer second = first;
    const auto* original = &first.bytes();
    {
        QIODevice_SharedBuffer device(&first);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        EXPECT_EQ(device.write("SH", 2), 2);
    }
    EXPECT_EQ(first.bytes(), bytesOf("SHared"));
    EXPECT_EQ(second.bytes(), bytesOf("shared"));
    EXPECT_EQ(&second.bytes(), original);
    EXPECT_TRUE(isAligned(first->data()));
}

TEST(SharedBufferDeviceTest, SoleHolderAndReadersAreNotCopied)
{
    SharedAlignedBuffer holder(bytesOf("alone"));
    const auto* original = &holder.bytes();
    QIODevice_SharedBuffer reader(&holder);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    EXPECT_EQ(&holder.bytes(), original);
    reader.close();

    QIODevice_SharedBuffer writer(&holder);
    ASSERT_TRUE(writer.open(QIODevice::ReadWrite));
    EXPECT_EQ(&holder.bytes(), original);
}

TEST(SharedBufferDeviceTest, OpenReaderKeepsItsBytesWhenEveryHolderMovesOn)
{
    SharedAlignedBuffer holder(bytesOf("old bytes"));
    auto other = std::make_unique<SharedAlignedBuffer>(holder);
    QIODevice_SharedBuffer reader(&holder);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    holder.detach().assign(3, 'n');
    other.reset();
    SharedAlignedBuffer reuse(AlignedByteVector(9, 'X'));

    EXPECT_EQ(reader.readAll(), QByteArray("old bytes"));
    EXPECT_EQ(holder.bytes(), AlignedByteVector(3, 'n'));
}

TEST(SharedAlignedBufferTest, ConstructionCopiesAndDetachCopiesExactlyTheSize)
{
    AlignedByteVector source = bytesOf("abc");
    source.reserve(100);
    SharedAlignedBuffer shared(source);
    source[0] = 'z';
    EXPECT_EQ(shared.bytes(), bytesOf("abc"));

    SharedAlignedBuffer copy = shared;
    EXPECT_EQ(shared.useCount(), 2);
    AlignedByteVector& mine = copy.detach();
    EXPECT_EQ(shared.useCount(), 1);
    EXPECT_EQ(mine.capacity(), 3u);
    EXPECT_NE(&mine, &shared.bytes());
}

} // namespace
