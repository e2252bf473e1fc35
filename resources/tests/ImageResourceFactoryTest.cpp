// Image resources made from computed pixels keep them in the program's own
// image file, so nothing is lost on the way: half floats stay half floats.
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/image/ImageResourceFactory.h"
#include "zdkqt/surfaces/HalfFloat.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Zdk;
using namespace Zdk::Surfaces;

TEST(ImageResourceFactoryTest, PixelsAreStoredExactlyInTheProgramsOwnFormat)
{
    const Surface surface = Testing::makeSurface<std::uint16_t>(
        2, 1, PF_RGBA16F, {floatToHalf(0.1f), floatToHalf(2.5f), floatToHalf(-1.0f), 0x3C00, 1, 2, 3, 4});
    QString error;
    Owner<ResourceImage> resource = createImageResource(QStringLiteral("channel"), nullptr, surface, error);
    ASSERT_TRUE(resource) << error.toStdString();
    const QString path = resource->fileUrl().resolvedUrl().toLocalFile();
    EXPECT_EQ(QFileInfo(path).suffix(), QStringLiteral("image"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    SurfaceICC stored;
    ASSERT_TRUE(stored.load(&file, QStringLiteral("image"), &error)) << error.toStdString();
    EXPECT_EQ(stored.surface.layout, surface.layout);
    EXPECT_EQ(Testing::pixelValues<std::uint16_t>(stored.surface), Testing::pixelValues<std::uint16_t>(surface));
    file.close();

    // The resource decodes its own file, and deletes it when it goes.
    resource->load();
    ASSERT_TRUE(resource->loadError().isEmpty()) << resource->loadError().toStdString();
    EXPECT_EQ(resource->image().size(), QSize(2, 1));
    resource.reset();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ImageResourceFactoryTest, EmptySurfaceIsRefused)
{
    QString error;
    EXPECT_FALSE(createImageResource(QStringLiteral("none"), nullptr, Surface(), error));
    EXPECT_EQ(error, QStringLiteral("Internal error, null surface"));
}
