// The program's own image file: header, raw and LZ4 pixel blocks, the ICC
// block, the version rule, and files that are damaged or lie about sizes.
#include "resources/imageio/SurfaceICC.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <numeric>

using namespace Zdk;
using namespace Zdk::Surfaces;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;

namespace {

QByteArray saved(const SurfaceICC& image)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(image.saveTextureCache(&device, &error)) << error.toStdString();
    return bytes;
}

QVariantMap headerOf(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    QVariantMap header;
    stream >> header;
    return header;
}

// A file with the given header and payload, written as the format says.
QByteArray fileWith(const QVariantMap& header, const QByteArray& payload)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << header;
    bytes += payload;
    return bytes;
}

QVariantMap rgba8Header(const QString& version = QStringLiteral("v2"))
{
    return {{QStringLiteral("version"), version},       {QStringLiteral("width"), 2u},
            {QStringLiteral("height"), 1u},             {QStringLiteral("pitch"), qlonglong(8)},
            {QStringLiteral("format"), QStringLiteral("RGBA8")}, {QStringLiteral("compression"), QStringLiteral("raw")},
            {QStringLiteral("alphaFormat"), 1},         {QStringLiteral("colorSpace"), 0},
            {QStringLiteral("flags"), 0u},              {QStringLiteral("ICCdataSize"), 0u}};
}

struct Loaded {
    bool ok;
    QString error;
    SurfaceICC image;
};

Loaded load(const QByteArray& bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    Loaded loaded{false, QStringLiteral("untouched"), {}};
    loaded.ok = loaded.image.loadTextureCache(&device, &loaded.error);
    return loaded;
}

} // namespace

TEST(TextureCacheFileTest, PackedImageWritesItsHeaderAndReadsBack)
{
    // Noise does not compress: raw block, eleven entries.
    std::vector<std::uint8_t> noise(32);
    std::iota(noise.begin(), noise.end(), std::uint8_t(7));
    const SurfaceICC image{makeSurface<std::uint8_t>(4, 2, PF_RGBA8, noise), {}};
    const QByteArray bytes = saved(image);
    const QVariantMap header = headerOf(bytes);
    EXPECT_EQ(header.size(), 11);
    EXPECT_EQ(header.value(QStringLiteral("version")).toString(), QStringLiteral("v2"));
    EXPECT_EQ(header.value(QStringLiteral("pitch")).toLongLong(), 16);
    EXPECT_EQ(header.value(QStringLiteral("dataSizeRaw")).toULongLong(), 32u);
    EXPECT_EQ(header.value(QStringLiteral("compression")).toString(), QStringLiteral("raw"));
    EXPECT_EQ(header.value(QStringLiteral("format")).toString(), QStringLiteral("RGBA8"));
    EXPECT_EQ(header.value(QStringLiteral("width")).userType(), QMetaType::UInt);

    const Loaded loaded = load(bytes);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.image.surface.layout, image.surface.layout);
    EXPECT_EQ(pixelValues<std::uint8_t>(loaded.image.surface), noise);
}

TEST(TextureCacheFileTest, CompressibleRowsGoAsOneLz4BlockWithTheProfileAfterThem)
{
    Surface surface(SurfaceLayout(64, 32, PF_RGBA16F), surfaceAlignment);
    surface.fill(0.25f, 0.5f, 0.75f, 1.0f);
    surface.layout.colorSpace = CS_LINEAR;
    surface.layout.flags = 2;
    std::vector<std::uint8_t> profile(3000);
    std::iota(profile.begin(), profile.end(), std::uint8_t(1));
    const SurfaceICC image{std::move(surface), profile};
    const QByteArray bytes = saved(image);
    const QVariantMap header = headerOf(bytes);
    EXPECT_EQ(header.size(), 12);
    EXPECT_EQ(header.value(QStringLiteral("compression")).toString(), QStringLiteral("lz4"));
    EXPECT_EQ(header.value(QStringLiteral("ICCdataSize")).toUInt(), 3000u);
    EXPECT_EQ(bytes.right(3000), QByteArray(reinterpret_cast<const char*>(profile.data()), 3000));

    const Loaded loaded = load(bytes);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(loaded.image.surface.layout, image.surface.layout);
    EXPECT_EQ(pixelValues<std::uint16_t>(loaded.image.surface), pixelValues<std::uint16_t>(image.surface));
    EXPECT_EQ(loaded.image.icc, profile);
}

TEST(TextureCacheFileTest, BottomUpAndPaddedRowsAreWrittenPackedTopRowFirst)
{
    auto bottomUp = makeSurface<std::uint8_t>(2, 2, PF_LUM16, {1, 0, 2, 0, 3, 0, 4, 0});
    bottomUp.flipVertically();
    SurfaceLayout paddedLayout(2, 2, PF_LUM16);
    paddedLayout.pitch = 8;
    Surface padded(paddedLayout, surfaceAlignment);
    bottomUp.copyTo(padded);
    for (const Surface* surface : {&bottomUp, &padded}) {
        const Loaded loaded = load(saved(SurfaceICC{surface->view(), {}}));
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.image.surface.pitch(), 4);
        EXPECT_EQ(pixelValues<std::uint16_t>(loaded.image.surface), (std::vector<std::uint16_t>{3, 4, 1, 2}));
    }
}

TEST(TextureCacheFileTest, VersionRule)
{
    struct Case {
        QString version;
        QVariant format;
        bool read;
        PixelFormat expected;
    };
    const Case cases[] = {
        {QStringLiteral("v1"), 3, true, PF_BGRA8},
        {QStringLiteral("v01"), 2, true, PF_RGBA8},
        {QStringLiteral("v02"), QStringLiteral("RGBA8"), true, PF_RGBA8},
        {QStringLiteral("v1"), 9, false, PF_UNKNOWN},
        {QStringLiteral("v3"), QStringLiteral("RGBA8"), false, PF_UNKNOWN},
        {QStringLiteral("2"), QStringLiteral("RGBA8"), false, PF_UNKNOWN},
        {QStringLiteral("v0"), QStringLiteral("RGBA8"), false, PF_UNKNOWN},
    };
    for (const Case& c : cases) {
        QVariantMap header = rgba8Header(c.version);
        header[QStringLiteral("format")] = c.format;
        const Loaded loaded = load(fileWith(header, QByteArray(8, 'x')));
        EXPECT_EQ(loaded.ok, c.read) << c.version.toStdString();
        if (c.read) {
            EXPECT_EQ(loaded.image.surface.format(), c.expected);
        }
    }
    // A rejected version names itself; a bad format is the developer's business.
    EXPECT_EQ(load(fileWith(rgba8Header(QStringLiteral("v3")), {})).error,
              QStringLiteral("Unsupported resource image (version 'v3')"));
    QVariantMap unknownFormat = rgba8Header();
    unknownFormat[QStringLiteral("format")] = QStringLiteral("RGB8");
    EXPECT_EQ(load(fileWith(unknownFormat, QByteArray(8, 'x'))).error, QStringLiteral("untouched"));
    // A file cut inside its header.
    const QByteArray whole = fileWith(rgba8Header(), QByteArray(8, 'x'));
    const Loaded cut = load(whole.left(40));
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.error, QStringLiteral("Unsupported resource image (version '')"));
}

TEST(TextureCacheFileTest, CompressionOtherThanRawOrLz4IsRefusedWithoutText)
{
    for (const QVariant& compression : {QVariant(QStringLiteral("LZ4")), QVariant()}) {
        QVariantMap header = rgba8Header();
        if (compression.isValid())
            header[QStringLiteral("compression")] = compression;
        else
            header.remove(QStringLiteral("compression"));
        const Loaded loaded = load(fileWith(header, QByteArray(8, 'x')));
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error, QStringLiteral("untouched"));
    }
}

TEST(TextureCacheFileTest, DamagedOrLyingFilesAreRefusedAndLeaveNoPixels)
{
    const QString corrupted = QStringLiteral("The texture has been corrupted");
    struct Case {
        const char* what;
        QVariantMap header;
        QByteArray payload;
    };
    QVariantMap shortIcc = rgba8Header();
    shortIcc[QStringLiteral("ICCdataSize")] = 100u;
    QVariantMap negative = rgba8Header();
    negative[QStringLiteral("pitch")] = qlonglong(-8);
    QVariantMap huge = rgba8Header();
    huge[QStringLiteral("width")] = 60000u;
    huge[QStringLiteral("height")] = 60000u;
    huge[QStringLiteral("pitch")] = qlonglong(240000);
    QVariantMap packedWithoutRows = rgba8Header();
    packedWithoutRows[QStringLiteral("pitch")] = qlonglong(0);
    QVariantMap lz4Short = rgba8Header();
    lz4Short[QStringLiteral("compression")] = QStringLiteral("lz4");
    lz4Short[QStringLiteral("dataSizeLZ4")] = 50u;
    QVariantMap lz4Garbage = lz4Short;
    lz4Garbage[QStringLiteral("dataSizeLZ4")] = 4u;
    const Case cases[] = {
        {"raw block cut short", rgba8Header(), QByteArray(5, 'x')},
        {"profile cut short", shortIcc, QByteArray(8, 'x') + QByteArray(10, 'p')},
        {"negative pitch", negative, QByteArray(8, 'x')},
        {"pitch 0 stands for packed rows, which are missing", packedWithoutRows, QByteArray()},
        {"lz4 block cut short", lz4Short, QByteArray(10, 'x')},
        {"lz4 block that is not one", lz4Garbage, QByteArray(4, '\xff')},
        {"more pixels than the block can hold", huge, QByteArray(8, 'x')},
    };
    for (const Case& c : cases) {
        const Loaded loaded = load(fileWith(c.header, c.payload));
        EXPECT_FALSE(loaded.ok) << c.what;
        EXPECT_EQ(loaded.error, corrupted) << c.what;
        EXPECT_TRUE(loaded.image.surface.isEmpty()) << c.what;
    }
}

TEST(TextureCacheFileTest, ProfileSizeZeroLeavesTheProfileAlone)
{
    QBuffer device;
    device.setData(fileWith(rgba8Header(), QByteArray(8, 'x')));
    device.open(QIODevice::ReadOnly);
    SurfaceICC image;
    image.icc = {1, 2, 3};
    ASSERT_TRUE(image.loadTextureCache(&device, nullptr));
    EXPECT_EQ(image.icc, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(TextureCacheFileTest, CallerErrorsAreRefused)
{
    QString error;
    QBuffer closed;
    EXPECT_FALSE(SurfaceICC{}.saveTextureCache(&closed, &error));
    EXPECT_EQ(error, QStringLiteral("Internal error, null surface"));

    const SurfaceICC image{makeSurface<std::uint8_t>(1, 1, PF_LUM8, {1}), {}};
    EXPECT_FALSE(image.saveTextureCache(&closed, &error));
    EXPECT_EQ(error, QStringLiteral("Can't write image data"));

    QBuffer device;
    device.setData(fileWith(rgba8Header(), QByteArray(8, 'x')));
    device.open(QIODevice::ReadOnly);
    SurfaceICC full{makeSurface<std::uint8_t>(1, 1, PF_LUM8, {9}), {}};
    error = QStringLiteral("kept");
    EXPECT_FALSE(full.loadTextureCache(&device, &error));
    EXPECT_EQ(error, QStringLiteral("kept"));
    EXPECT_EQ(pixelValues<std::uint8_t>(full.surface), std::vector<std::uint8_t>{9});
}

TEST(TextureCacheFileTest, CheckedAllocation)
{
    SurfaceLayout tooNarrowPitch(4, 2, PF_RGBA8);
    tooNarrowPitch.pitch = 8;
    SurfaceLayout overflowing(0xFFFFFFFF, 0xFFFFFFFF, PF_RGBA32F);
    overflowing.pitch = std::numeric_limits<std::int64_t>::max();
    for (const SurfaceLayout& layout : {SurfaceLayout(0, 2, PF_RGBA8), SurfaceLayout(2, 2, PF_UNKNOWN), tooNarrowPitch,
                                        overflowing, SurfaceLayout(65537, 1, PF_LUM8)})
        EXPECT_TRUE(allocateSurface(layout).isEmpty());

    SurfaceLayout bottomUp(3, 4, PF_LUM8);
    bottomUp.pitch = -5;
    const Surface allocated = allocateSurface(bottomUp);
    ASSERT_FALSE(allocated.isEmpty());
    EXPECT_EQ(allocated.pitch(), -5);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(allocated.row(3)) % 64, 0u);

    SurfaceLayout packed(3, 4, PF_RGB8);
    packed.pitch = 0;
    EXPECT_EQ(allocateSurface(packed).pitch(), 9);
}
