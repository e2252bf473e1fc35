// Image files read by the program: which pixel format each kind of bitmap
// becomes, content before suffix, profiles, refusals, and the routing of
// SurfaceICC::load between the readers.
#include "resources/imageio/SurfaceExporter.h"
#include "resources/imageio/SurfaceImporter.h"
#include "resources/tests/ImageFileTestSupport.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

using namespace Zdk;
using namespace Zdk::Surfaces;
using Zdk::Testing::freeImageFile;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;

namespace {

struct Read {
    bool ok = false;
    QString error;
    SurfaceICC image;
};

Read readBytes(const QByteArray& bytes, const QString& hint)
{
    QBuffer device;
    device.setData(bytes);
    Read read;
    SurfaceImporter importer;
    read.ok = importer.read(&device, read.image, hint);
    read.error = importer.errorString();
    return read;
}

Read loadBytes(const QByteArray& bytes, const QString& format)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    Read read;
    read.ok = read.image.load(&device, format, &read.error);
    return read;
}

QByteArray rgb24(FREE_IMAGE_FORMAT format, int width = 5, int height = 3, int flags = 0)
{
    return freeImageFile(format, FIT_BITMAP, width, height, 24, [](BYTE* line, int y) {
        for (int x = 0; x < 5; ++x) {
            line[3 * x + FI_RGBA_RED] = BYTE(10 * x);
            line[3 * x + FI_RGBA_GREEN] = BYTE(20 * y);
            line[3 * x + FI_RGBA_BLUE] = 200;
        }
    }, flags);
}

} // namespace

TEST(SurfaceImporterTest, BitmapKindsBecomeTheStatedFormats)
{
    struct Case {
        const char* what;
        QByteArray file;
        PixelFormat format;
        AlphaFormat alpha;
        std::uint32_t flags;
    };
    const auto grey = [](FREE_IMAGE_TYPE type, int bpp) {
        return freeImageFile(FIF_TIFF, type, 5, 3, bpp, [bpp](BYTE* line, int) { std::memset(line, 0x11, 5 * bpp / 8); });
    };
    const Case cases[] = {
        {"24-bit colour", rgb24(FIF_PNG), PF_BGRA8, AF_OPAQUE, 0},
        {"32-bit with alpha",
         freeImageFile(FIF_PNG, FIT_BITMAP, 5, 3, 32, [](BYTE* line, int) { std::memset(line, 0x80, 20); }), PF_BGRA8,
         AF_STRAIGHT, 0},
        {"8-bit grey", freeImageFile(FIF_PNG, FIT_BITMAP, 5, 3, 8, [](BYTE* line, int) { std::memset(line, 7, 5); }),
         PF_LUM8, AF_OPAQUE, 0},
        {"16-bit grey", grey(FIT_UINT16, 16), PF_LUM16, AF_OPAQUE, 0},
        {"signed 16-bit grey", grey(FIT_INT16, 16), PF_LUM16, AF_OPAQUE, kSigned16BitFlag},
        {"float grey", grey(FIT_FLOAT, 32), PF_LUM32F, AF_OPAQUE, 0},
        {"16-bit RGB", grey(FIT_RGB16, 48), PF_RGBA16, AF_OPAQUE, 0},
        {"16-bit RGBA", grey(FIT_RGBA16, 64), PF_RGBA16, AF_STRAIGHT, 0},
        {"float RGB", grey(FIT_RGBF, 96), PF_RGBA32F, AF_OPAQUE, 0},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.isEmpty()) << c.what;
        const Read read = readBytes(c.file, QString());
        ASSERT_TRUE(read.ok) << c.what << ": " << read.error.toStdString();
        EXPECT_EQ(read.image.surface.format(), c.format) << c.what;
        EXPECT_EQ(read.image.surface.layout.alphaFormat, c.alpha) << c.what;
        EXPECT_EQ(read.image.surface.layout.flags, c.flags) << c.what;
        EXPECT_EQ(read.image.surface.layout.colorSpace, CS_SRGB) << c.what;
        EXPECT_LT(read.image.surface.pitch(), 0) << c.what; // FreeImage's rows, flipped in place
        EXPECT_TRUE(read.image.surface.deleter) << c.what;
    }
}

TEST(SurfaceImporterTest, RowsComeTopFirstAndWidenedAlphaIsOpaque)
{
    const Read colour = readBytes(rgb24(FIF_PNG), QString());
    ASSERT_TRUE(colour.ok);
    EXPECT_EQ(colour.image.surface.pitch(), -20); // 5 pixels x 4 bytes
    const std::vector<std::uint8_t> pixels = pixelValues<std::uint8_t>(colour.image.surface);
    // FreeImage's scan line 0 is the bottom row: row 0 of the surface is line 2.
    EXPECT_EQ((std::vector<std::uint8_t>(pixels.begin() + 4, pixels.begin() + 8)),
              (std::vector<std::uint8_t>{200, 40, 10, 255}));

    const Read wide = readBytes(freeImageFile(FIF_TIFF, FIT_RGB16, 2, 1, 48, [](BYTE* line, int) {
                                    std::memset(line, 0x22, 12);
                                }),
                                QString());
    ASSERT_TRUE(wide.ok);
    EXPECT_EQ(pixelValues<std::uint16_t>(wide.image.surface),
              (std::vector<std::uint16_t>{0x2222, 0x2222, 0x2222, 65535, 0x2222, 0x2222, 0x2222, 65535}));
}

TEST(SurfaceImporterTest, ContentDecidesBeforeTheSuffix)
{
    const Read misnamed = readBytes(rgb24(FIF_PNG), QStringLiteral("jpg"));
    EXPECT_TRUE(misnamed.ok);

    const Read notPng = readBytes(QByteArray("definitely not an image"), QStringLiteral("png"));
    EXPECT_FALSE(notPng.ok);
    EXPECT_EQ(notPng.error, QStringLiteral("Failed to load image with format 'PNG'"));

    const Read unknown = readBytes(QByteArray("definitely not an image"), QString());
    EXPECT_EQ(unknown.error, QStringLiteral("Couldn't determine data format"));
}

TEST(SurfaceImporterTest, RefusalsSayWhy)
{
    const Read doubles = readBytes(freeImageFile(FIF_TIFF, FIT_DOUBLE, 2, 2, 64, [](BYTE* line, int) {
                                       std::memset(line, 0, 16);
                                   }),
                                   QString());
    EXPECT_FALSE(doubles.ok);
    EXPECT_EQ(doubles.error, QStringLiteral("The freeimage type '7' isn't supported"));
    EXPECT_TRUE(doubles.image.surface.isEmpty());

    QBuffer writeOnly;
    writeOnly.open(QIODevice::WriteOnly);
    SurfaceICC image;
    SurfaceImporter importer;
    EXPECT_FALSE(importer.read(&writeOnly, image, QString()));
    EXPECT_EQ(importer.errorString(), QStringLiteral("The given device is opened in a non readable mode"));
}

TEST(SurfaceImporterTest, FilesAnnouncingHugeImagesAreRefusedBeforeTheirPixels)
{
    // A PNG header claiming 60000 x 60000 pixels over a few bytes of data.
    QByteArray png = rgb24(FIF_PNG, 5, 3);
    const int ihdr = png.indexOf("IHDR");
    ASSERT_GT(ihdr, 0);
    for (int i = 0; i < 2; ++i) {
        png[ihdr + 4 + 4 * i] = 0;
        png[ihdr + 5 + 4 * i] = 0;
        png[ihdr + 6 + 4 * i] = char(0xEA);
        png[ihdr + 7 + 4 * i] = char(0x60);
    }
    const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + ihdr), 17);
    for (int i = 0; i < 4; ++i)
        png[ihdr + 17 + i] = char(crc >> (24 - 8 * i));
    const Read read = readBytes(png, QString());
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.error.startsWith(QStringLiteral("The image is larger than"))) << read.error.toStdString();
}

TEST(SurfaceImporterTest, ProfilesAreReadWhereTheFileHasOne)
{
    const QByteArray profile = Testing::displayProfile(700);
    for (const FREE_IMAGE_FORMAT format : {FIF_JPEG, FIF_TIFF, FIF_PNG}) {
        const QByteArray file = freeImageFile(format, FIT_BITMAP, 4, 4, 24, [](BYTE* line, int) { std::memset(line, 9, 12); },
                                              0, profile);
        const Read read = readBytes(file, QString());
        ASSERT_TRUE(read.ok) << format;
        EXPECT_EQ(read.image.icc, std::vector<std::uint8_t>(profile.begin(), profile.end())) << format;
    }
    SurfaceICC image;
    image.icc = {1, 2};
    QBuffer device;
    device.setData(rgb24(FIF_PNG));
    ASSERT_TRUE(SurfaceImporter().read(&device, image, QString()));
    EXPECT_EQ(image.icc, (std::vector<std::uint8_t>{1, 2})); // no profile in the file: left as it was
}

TEST(SurfaceICCTest, LoadRoutesBetweenReaders)
{
    const SurfaceICC original{makeSurface<std::uint8_t>(2, 1, PF_RGBA8, {1, 2, 3, 4, 5, 6, 7, 8}), {9, 9}};
    QByteArray textureCache;
    {
        QBuffer device(&textureCache);
        device.open(QIODevice::WriteOnly);
        ASSERT_TRUE(original.save(&device, QStringLiteral("image"), nullptr));
    }
    const QByteArray png = rgb24(FIF_PNG);
    struct Case {
        const char* what;
        QByteArray bytes;
        QString format;
        bool ok;
        PixelFormat format_;
    };
    const Case cases[] = {
        {"texture cache by name", textureCache, QStringLiteral("image"), true, PF_RGBA8},
        {"texture cache by empty name", textureCache, QString(), true, PF_RGBA8},
        {"texture cache under a png suffix", textureCache, QStringLiteral("png"), true, PF_RGBA8},
        {"png named image", png, QStringLiteral("image"), true, PF_BGRA8},
        {"png with its suffix", png, QStringLiteral("png"), true, PF_BGRA8},
        {"png with no name reads only the texture cache", png, QString(), false, PF_UNKNOWN},
    };
    for (const Case& c : cases) {
        const Read read = loadBytes(c.bytes, c.format);
        EXPECT_EQ(read.ok, c.ok) << c.what;
        EXPECT_EQ(read.image.surface.format(), c.format_) << c.what;
    }
    const Read cache = loadBytes(textureCache, QStringLiteral("png"));
    EXPECT_EQ(cache.image.icc, original.icc);
    EXPECT_EQ(loadBytes(QByteArray("garbage!"), QStringLiteral("png")).error, QStringLiteral("Couldn't determine data format"));
}
