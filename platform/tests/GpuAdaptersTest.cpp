#include "platform/gpu_adapters.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeDevice(const QTemporaryDir& root, const QString& slot, const QMap<QString, QByteArray>& attributes)
{
    const QString folder = root.filePath(slot);
    QDir().mkpath(folder);
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        QFile file(folder + QLatin1Char('/') + it.key());
        file.open(QIODevice::WriteOnly);
        file.write(it.value() + "\n");
    }
}

} // namespace

TEST(GpuAdapters, ListsDisplayClassDevicesOnlyWithTheirIdentifiers)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeDevice(root, QStringLiteral("0000:01:00.0"),
                {{QStringLiteral("class"), "0x030000"}, {QStringLiteral("vendor"), "0x10de"},
                 {QStringLiteral("device"), "0x2206"}, {QStringLiteral("subsystem_vendor"), "0x1043"},
                 {QStringLiteral("subsystem_device"), "0x87b3"}, {QStringLiteral("revision"), "0xa1"}});
    writeDevice(root, QStringLiteral("0000:00:03.0"),
                {{QStringLiteral("class"), "0x020000"}, {QStringLiteral("vendor"), "0x1af4"},
                 {QStringLiteral("device"), "0x1041"}});
    writeDevice(root, QStringLiteral("0000:00:02.0"),
                {{QStringLiteral("class"), "0x038000"}, {QStringLiteral("vendor"), "0x1002"},
                 {QStringLiteral("device"), "0x73bf"}, {QStringLiteral("mem_info_vram_total"), "8589934592"}});
    writeDevice(root, QStringLiteral("0000:00:04.0"), {{QStringLiteral("class"), "garbage"}});

    const auto adapters = Zdk::Platform::graphicsAdapters(nullptr, root.path());
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].vendorId, 0x1002u);
    EXPECT_EQ(adapters[0].dedicatedVideoMemory, 8589934592ull);
    EXPECT_EQ(adapters[1].vendorId, 0x10DEu);
    EXPECT_EQ(adapters[1].deviceId, 0x2206u);
    EXPECT_EQ(adapters[1].subsystemId, 0x87b31043u);
    EXPECT_EQ(adapters[1].revisionId, 0xa1u);
    EXPECT_EQ(adapters[1].dedicatedVideoMemory, 0u);
    EXPECT_EQ(adapters[1].name, "Display controller 10de:2206");
}

TEST(GpuAdapters, MissingDeviceTreeIsAnEmptyList)
{
    EXPECT_TRUE(Zdk::Platform::graphicsAdapters(nullptr, QStringLiteral("/nonexistent/pci")).empty());
}

TEST(GpuAdapters, NoVideoDriverStoreOnThisPlatform)
{
    EXPECT_EQ(Zdk::Platform::videoDriverStore(), nullptr);
}

TEST(GpuAdapters, RendererNamesTheAdapterOfItsVendor)
{
    std::vector<Zdk::Platform::GraphicsAdapter> adapters(3);
    adapters[0].vendorId = 0x8086;
    adapters[0].name = "intel";
    adapters[1].vendorId = 0x10DE;
    adapters[1].name = "first nvidia";
    adapters[2].vendorId = 0x10DE;
    adapters[2].name = "second nvidia";
    Zdk::Platform::nameAdapterByRenderer(adapters, QStringLiteral("NVIDIA Corporation"),
                                         QStringLiteral("NVIDIA GeForce RTX 3080/PCIe/SSE2"));
    EXPECT_EQ(adapters[0].name, "intel");
    EXPECT_EQ(adapters[1].name, "NVIDIA GeForce RTX 3080/PCIe/SSE2");
    EXPECT_EQ(adapters[2].name, "second nvidia");

    Zdk::Platform::nameAdapterByRenderer(adapters, QStringLiteral("Mesa"), QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_EQ(adapters[0].name, "intel");
}
