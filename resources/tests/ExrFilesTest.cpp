// EXR through OpenEXR over Qt devices: which channels become which surface,
// data windows, refused pixel types, and what is written.
#include "resources/imageio/ExrFiles.h"
#include "resources/imageio/SurfaceICC.h"
#include "zdkqt/surfaces/HalfFloat.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfOutputFile.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace Zdk;
using namespace Zdk::Surfaces;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;

namespace {

struct Channel {
    std::string name;
    Imf::PixelType type;
    float value;
};

// An EXR file of the given channels, each filled with its value.
QByteArray exrFile(const std::vector<Channel>& channels, Imath::Box2i window = Imath::Box2i({0, 0}, {1, 1}))
{
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("test.exr")).toStdString();
    Imf::Header header(Imath::Box2i({0, 0}, {1, 1}), window);
    const std::size_t pixels = std::size_t(window.size().x + 1) * std::size_t(window.size().y + 1);
    std::vector<std::vector<float>> floats;
    std::vector<std::vector<std::uint16_t>> halves;
    std::vector<std::vector<std::uint32_t>> uints;
    Imf::FrameBuffer frame;
    for (const Channel& c : channels) {
        header.channels().insert(c.name, Imf::Channel(c.type));
        char* base = nullptr;
        std::size_t size = 4;
        if (c.type == Imf::FLOAT) {
            floats.emplace_back(pixels, c.value);
            base = reinterpret_cast<char*>(floats.back().data());
        } else if (c.type == Imf::HALF) {
            halves.emplace_back(pixels, floatToHalf(c.value));
            base = reinterpret_cast<char*>(halves.back().data());
            size = 2;
        } else {
            uints.emplace_back(pixels, std::uint32_t(c.value));
            base = reinterpret_cast<char*>(uints.back().data());
        }
        const std::int64_t width = window.size().x + 1;
        base -= (std::int64_t(window.min.y) * width + window.min.x) * std::int64_t(size);
        frame.insert(c.name, Imf::Slice(c.type, base, size, size * std::size_t(width)));
    }
    {
        Imf::OutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame);
        file.writePixels(window.size().y + 1);
    }
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

Surface readBytes(const QByteArray& bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    return readEXR(&device);
}

} // namespace

TEST(ExrFilesTest, ChannelsDecideTheSurface)
{
    struct Case {
        const char* what;
        std::vector<Channel> channels;
        PixelFormat format;
        std::vector<float> firstPixel;
    };
    const Case cases[] = {
        {"half RGBA", {{"A", Imf::HALF, 0.5f}, {"B", Imf::HALF, 0.25f}, {"G", Imf::HALF, 2.0f}, {"R", Imf::HALF, 1.0f}},
         PF_RGBA16F, {1.0f, 2.0f, 0.25f, 0.5f}},
        {"RGB reads as opaque", {{"B", Imf::HALF, 0.25f}, {"G", Imf::HALF, 2.0f}, {"R", Imf::HALF, 1.0f}}, PF_RGBA16F,
         {1.0f, 2.0f, 0.25f, 1.0f}},
        {"any other channel is grey", {{"Z", Imf::FLOAT, 7.0f}}, PF_LUM32F, {7.0f}},
        {"Y wins over R", {{"R", Imf::FLOAT, 3.0f}, {"Y", Imf::FLOAT, 4.0f}}, PF_LUM32F, {4.0f}},
        {"alpha alone is grey", {{"A", Imf::FLOAT, 0.75f}}, PF_LUM32F, {0.75f}},
        {"grey and alpha", {{"A", Imf::HALF, 0.5f}, {"Y", Imf::HALF, 0.125f}}, PF_LUMALPHA16F, {0.125f, 0.5f}},
        {"unread channel of another type", {{"R", Imf::HALF, 1.0f}, {"Z", Imf::FLOAT, 9.0f}, {"Y", Imf::HALF, 3.0f}},
         PF_LUM16F, {3.0f}},
    };
    for (const Case& c : cases) {
        const Surface surface = readBytes(exrFile(c.channels));
        ASSERT_FALSE(surface.isEmpty()) << c.what;
        EXPECT_EQ(surface.format(), c.format) << c.what;
        Surface floats;
        surface.convertTo(floats, pixelFormatFromComponents(PF_LUM32F, pixelFormatChannelCount(c.format)));
        const std::vector<float> values = pixelValues<float>(floats);
        EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + c.firstPixel.size()), c.firstPixel) << c.what;
    }
}

TEST(ExrFilesTest, MixedAndUnsignedTypesAreRefused)
{
    EXPECT_TRUE(readBytes(exrFile({{"A", Imf::FLOAT, 1.0f}, {"R", Imf::HALF, 1.0f}})).isEmpty());
    EXPECT_TRUE(readBytes(exrFile({{"Y", Imf::UINT, 3.0f}})).isEmpty());
}

TEST(ExrFilesTest, DataWindowStartsAtTheFirstPixel)
{
    const Surface surface = readBytes(exrFile({{"Y", Imf::FLOAT, 0.5f}}, Imath::Box2i({10, 20}, {19, 29})));
    ASSERT_FALSE(surface.isEmpty());
    EXPECT_EQ(surface.size(), (SurfaceSize{10, 10}));
    EXPECT_EQ(pixelValues<float>(surface), std::vector<float>(100, 0.5f));
}

TEST(ExrFilesTest, WritesNamedChannelsTopRowFirst)
{
    auto surface = makeSurface<float>(1, 2, PF_LUMALPHA32F, {0.25f, 1.0f, 0.75f, 0.5f});
    surface.flipVertically();
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeEXR(&device, surface));
    const Surface read = readBytes(bytes);
    EXPECT_EQ(read.format(), PF_LUMALPHA32F);
    EXPECT_EQ(pixelValues<float>(read), (std::vector<float>{0.75f, 0.5f, 0.25f, 1.0f}));

    QByteArray rgb;
    QBuffer rgbDevice(&rgb);
    rgbDevice.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeEXR(&rgbDevice, makeSurface<std::uint16_t>(1, 1, PF_RGB16F, {0x3C00, 0x3800, 0x3400})));
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("rgb.exr")));
    file.open(QIODevice::WriteOnly);
    file.write(rgb);
    file.close();
    Imf::InputFile written(file.fileName().toStdString().c_str());
    std::map<std::string, Imf::PixelType> channels;
    for (auto it = written.header().channels().begin(); it != written.header().channels().end(); ++it)
        channels[it.name()] = it.channel().type;
    EXPECT_EQ(channels, (std::map<std::string, Imf::PixelType>{{"B", Imf::HALF}, {"G", Imf::HALF}, {"R", Imf::HALF}}));
    EXPECT_EQ(written.header().compression(), Imf::PIZ_COMPRESSION);
}

TEST(ExrFilesTest, FailingDeviceMakesTheWriteFail)
{
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(writeEXR(&readOnly, makeSurface<float>(1, 1, PF_LUM32F, {1.0f})));
}

TEST(ExrFilesTest, DamagedFileIsAFailedReadThroughTheProgramsEntryPoint)
{
    const QByteArray whole = exrFile({{"Y", Imf::FLOAT, 0.5f}}, Imath::Box2i({0, 0}, {63, 63}));
    for (const int cut : {20, whole.size() / 2, whole.size() - 8}) {
        QBuffer device;
        device.setData(whole.left(cut));
        device.open(QIODevice::ReadOnly);
        SurfaceICC image;
        QString error;
        EXPECT_FALSE(image.load(&device, QStringLiteral("exr"), &error)) << cut;
        EXPECT_TRUE(image.surface.isEmpty()) << cut;
    }
}
