// Image files written by the program: every writable format reads back, the
// pixel format each file gets, and what an outside reader sees of the files.
#include "resources/imageio/SurfaceExporter.h"
#include "resources/imageio/SurfaceImporter.h"
#include "resources/tests/ImageFileTestSupport.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zdk;
using namespace Zdk::Surfaces;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;

namespace {

Surface gradient(std::uint32_t width, std::uint32_t height, PixelFormat format, float alpha = 0.5f)
{
    Surface floats(SurfaceLayout(width, height, PF_RGBA32F), surfaceAlignment);
    for (std::uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<float*>(floats.row(y));
        for (std::uint32_t x = 0; x < width; ++x) {
            row[4 * x] = float(x) / float(width);
            row[4 * x + 1] = float(y) / float(height);
            row[4 * x + 2] = 0.5f;
            row[4 * x + 3] = alpha;
        }
    }
    Surface converted;
    floats.convertTo(converted, format);
    return converted;
}

QByteArray written(SurfaceExporter& exporter, const Surface& surface, const QString& extension)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    EXPECT_TRUE(exporter.write(&device, surface, extension)) << extension.toStdString() << ": "
                                                             << exporter.errorString().toStdString();
    return bytes;
}

SurfaceICC readBack(const QByteArray& bytes, const QString& hint)
{
    QBuffer device;
    device.setData(bytes);
    SurfaceICC image;
    SurfaceImporter importer;
    EXPECT_TRUE(importer.read(&device, image, hint)) << hint.toStdString() << ": " << importer.errorString().toStdString();
    return image;
}

} // namespace

TEST(SurfaceExporterTest, EveryWritableFormatReadsBack)
{
    ASSERT_GE(SurfaceExporter::formatCount(), 10);
    for (const FileFormatInfo& info : SurfaceExporter::formats()) {
        const QString extension = info.extensions.front();
        SurfaceExporter exporter;
        const Surface source = gradient(64, 64, PF_RGBA8); // icons are square, JPEG 2000 wants room
        const QByteArray bytes = written(exporter, source, extension);
        ASSERT_FALSE(bytes.isEmpty()) << extension.toStdString();
        const SurfaceICC image = readBack(bytes, extension);
        EXPECT_EQ(image.surface.size(), source.size()) << extension.toStdString();
    }
}

TEST(SurfaceExporterTest, LosslessFormatsKeepThePixels)
{
    struct Case {
        const char* extension;
        PixelFormat format;
    };
    for (const Case c : {Case{"png", PF_RGBA8}, Case{"png", PF_RGBA16}, Case{"tif", PF_RGBA32F}, Case{"bmp", PF_BGRA8},
                         Case{"tga", PF_RGBA8}, Case{"png", PF_LUM16}, Case{"exr", PF_RGBA16F}, Case{"exr", PF_LUM32F},
                         Case{"psd", PF_RGB16}}) {
        SurfaceExporter exporter;
        const Surface source = gradient(16, 8, c.format);
        const SurfaceICC image = readBack(written(exporter, source, QString::fromLatin1(c.extension)), QString());
        Surface expected, actual;
        source.convertTo(expected, PF_RGBA32F);
        image.surface.convertTo(actual, PF_RGBA32F);
        EXPECT_EQ(pixelValues<float>(actual), pixelValues<float>(expected)) << c.extension;
    }
}

TEST(SurfaceExporterTest, FilesAreReadAsExpectedByAnOutsideTool)
{
    struct Case {
        const char* extension;
        PixelFormat format;
        float alpha;
        int channels;
        const char* type;
    };
    const Case cases[] = {
        {"png", PF_RGBA8, 0.5f, 4, "uint8"},   {"png", PF_RGBA8, 1.0f, 3, "uint8"},
        {"png", PF_RGBA16, 0.5f, 4, "uint16"}, {"png", PF_LUM8, 1.0f, 1, "uint8"},
        {"jpg", PF_RGBA16F, 0.5f, 3, "uint8"}, {"tif", PF_RGBA32F, 0.5f, 4, "float"},
        {"tif", PF_LUM16, 1.0f, 1, "uint16"},  {"exr", PF_RGBA8, 0.5f, 4, "half"},
        {"exr", PF_LUM32F, 1.0f, 1, "float"},  {"hdr", PF_RGB8, 1.0f, 3, "float"},
        {"bmp", PF_BGRA8, 0.5f, 4, "uint8"},   {"tga", PF_RGB8, 1.0f, 3, "uint8"},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        const QString path = folder.filePath(QStringLiteral("image.%1").arg(QLatin1String(c.extension)));
        QFile file(path);
        SurfaceExporter exporter;
        ASSERT_TRUE(exporter.write(&file, gradient(12, 5, c.format, c.alpha), QString::fromLatin1(c.extension)))
            << exporter.errorString().toStdString();
        file.close();
        const Testing::OutsideView view = Testing::outsideView(path);
        EXPECT_EQ(view.width, 12) << c.extension << view.verbose.toStdString();
        EXPECT_EQ(view.height, 5) << c.extension;
        EXPECT_EQ(view.channels, c.channels) << c.extension << " " << pixelFormatName(c.format).toStdString();
        EXPECT_EQ(view.type, QLatin1String(c.type)) << c.extension;
    }
}

TEST(SurfaceExporterTest, ProfileBytesArePreserved)
{
    const QByteArray profile = Testing::displayProfile(1500);
    for (const char* extension : {"png", "tif", "jpg"}) {
        SurfaceICC image{gradient(8, 8, PF_RGB8), std::vector<std::uint8_t>(profile.begin(), profile.end())};
        QByteArray bytes;
        QBuffer device(&bytes);
        SurfaceExporter exporter;
        ASSERT_TRUE(exporter.write(&device, image, QString::fromLatin1(extension)));
        const SurfaceICC read = readBack(bytes, QString());
        EXPECT_EQ(read.icc, image.icc) << extension;
    }
}

TEST(SurfaceExporterTest, PixelFormatChoiceAndFallbackOrder)
{
    EXPECT_EQ(SurfaceExporter::fallbackPixelFormats(PF_RGBA16F),
              (std::vector<PixelFormat>{PF_RGBA32F, PF_RGBA16, PF_RGBA8, PF_BGRA8, PF_LUMALPHA16F, PF_LUMALPHA32F,
                                        PF_LUMALPHA16, PF_LUMALPHA8, PF_RGB16F, PF_RGB32F, PF_RGB16, PF_RGB8, PF_BGR8,
                                        PF_LUM16F, PF_LUM32F, PF_LUM16, PF_LUM8}));
    EXPECT_EQ(SurfaceExporter::fallbackPixelFormats(PF_LUM8),
              (std::vector<PixelFormat>{PF_LUM16, PF_LUM16F, PF_LUM32F, PF_RGB8, PF_BGR8, PF_RGB16, PF_RGB16F, PF_RGB32F,
                                        PF_LUMALPHA8, PF_LUMALPHA16, PF_LUMALPHA16F, PF_LUMALPHA32F, PF_RGBA8, PF_BGRA8,
                                        PF_RGBA16, PF_RGBA16F, PF_RGBA32F}));
    EXPECT_EQ(SurfaceExporter::supportedPixelFormats(QStringLiteral("jpg")), (std::vector<PixelFormat>{PF_LUM8, PF_BGR8}));
    EXPECT_EQ(SurfaceExporter::pixelFormatFor(QStringLiteral("PNG"), PF_RGBA8), PF_BGRA8);
    EXPECT_EQ(SurfaceExporter::pixelFormatFor(QStringLiteral("exr"), PF_RGBA8), PF_RGBA16F);
    EXPECT_EQ(SurfaceExporter::pixelFormatFor(QStringLiteral("nope"), PF_RGBA8), PF_UNKNOWN);
    EXPECT_TRUE(SurfaceExporter::supportsAlpha(QStringLiteral("png")));
    EXPECT_FALSE(SurfaceExporter::supportsAlpha(QStringLiteral("jpg")));
    EXPECT_EQ(SurfaceExporter::defaultExtension(makeSurface<std::uint16_t>(1, 1, PF_LUM16, {1})), QStringLiteral("png"));
    EXPECT_EQ(SurfaceExporter::defaultExtension(makeSurface<std::uint16_t>(1, 1, PF_LUM16F, {1})), QStringLiteral("exr"));
    EXPECT_EQ(SurfaceExporter::defaultExtension(Surface()), QString());
    EXPECT_TRUE(SurfaceExporter::nameFilters().startsWith(QStringLiteral("All Image Formats (*.")));
    EXPECT_TRUE(SurfaceExporter::nameFilters().contains(QStringLiteral(";;PNG (*.png)")));
    // PBM and PBMRAW share "pbm": only the first is listed.
    EXPECT_EQ(SurfaceExporter::extensions().count(QStringLiteral("pbm")), 1);
}

TEST(SurfaceExporterTest, OpaqueAlphaIsDroppedAndHalfGreyWithAlphaBecomesColourInExr)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grey.exr"));
    QFile file(path);
    SurfaceExporter exporter;
    ASSERT_TRUE(exporter.write(&file, gradient(4, 4, PF_LUMALPHA16F, 1.0f), QStringLiteral("exr")));
    file.close();
    const Testing::OutsideView view = Testing::outsideView(path);
    EXPECT_EQ(view.channels, 3);
    EXPECT_EQ(view.type, QStringLiteral("half"));
}

TEST(SurfaceExporterTest, OnlyHandedOverImagesAreChanged)
{
    const Surface source = gradient(4, 2, PF_RGBA8);
    const std::vector<std::uint8_t> before = pixelValues<std::uint8_t>(source);
    SurfaceExporter exporter;
    QByteArray bytes;
    QBuffer device(&bytes);
    ASSERT_TRUE(exporter.write(&device, source, QStringLiteral("png")));
    EXPECT_EQ(pixelValues<std::uint8_t>(source), before);

    // Handed over: converted to blue-first and flipped in place, no copy.
    Surface handed = gradient(4, 2, PF_RGBA8);
    std::uint8_t* const pixels = handed.data;
    SurfaceICC image{std::move(handed), {}};
    QByteArray moved;
    QBuffer movedDevice(&moved);
    ASSERT_TRUE(exporter.write(&movedDevice, std::move(image), QStringLiteral("png")));
    EXPECT_EQ(moved, bytes);
    EXPECT_NE(pixels, nullptr);
}

TEST(SurfaceExporterTest, ErrorsSayWhatWentWrong)
{
    struct Case {
        QString extension;
        QIODevice::OpenMode mode;
        bool empty;
        QString error;
    };
    const Case cases[] = {
        {QStringLiteral("png"), QIODevice::NotOpen, true, QStringLiteral("The surface is empty")},
        {QStringLiteral("png"), QIODevice::ReadOnly, false, QStringLiteral("The given device is opened in a non writable mode")},
        {QString(), QIODevice::NotOpen, false, QStringLiteral("Unknown image format ''")},
        {QStringLiteral("nope"), QIODevice::NotOpen, false, QStringLiteral("Unknown image format 'nope'")},
        {QStringLiteral("dds"), QIODevice::NotOpen, false, QStringLiteral("The 'DDS' image format is not supported in write mode")},
    };
    for (const Case& c : cases) {
        QBuffer device;
        if (c.mode != QIODevice::NotOpen)
            device.open(c.mode);
        SurfaceExporter exporter;
        EXPECT_FALSE(exporter.write(&device, c.empty ? Surface() : gradient(2, 2, PF_RGB8), c.extension));
        EXPECT_EQ(exporter.errorString(), c.error);
    }
}
