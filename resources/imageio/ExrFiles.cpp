#include "resources/imageio/ExrFiles.h"

#include "zdkqt/DebugStreams.h"
#include "zdkqt/surfaces/ImageLimits.h"

#include <OpenEXR/IexBaseExc.h>
#include <OpenEXR/IexMacros.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfThreading.h>

#include <QIODevice>

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Zdk {

namespace {

using namespace Surfaces;

const QString kChannel = makeLogChannel("OpenEXR");

class EXRInputStream : public Imf::IStream {
public:
    explicit EXRInputStream(QIODevice* device)
        : Imf::IStream("")
        , device_(device)
    {
    }

    bool read(char c[], int n) override
    {
        if (device_->read(c, n) != qint64(n))
            throw Iex::InputExc("Unexpected end of the EXR data.");
        return !device_->atEnd();
    }
    uint64_t tellg() override { return uint64_t(device_->pos()); }
    void seekg(uint64_t position) override { device_->seek(qint64(position)); }
    void clear() override {}

private:
    QIODevice* device_;
};

class EXROutputStream : public Imf::OStream {
public:
    explicit EXROutputStream(QIODevice* device)
        : Imf::OStream("")
        , device_(device)
    {
    }

    void write(const char c[], int n) override
    {
        if (device_->write(c, n) != qint64(n))
            throw Iex::IoExc("Could not write the EXR data: " + device_->errorString().toStdString());
    }
    uint64_t tellp() override { return uint64_t(device_->pos()); }
    void seekp(uint64_t position) override { device_->seek(qint64(position)); }

private:
    QIODevice* device_;
};

void limitImageSizes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Imf::Header::setMaxImageSize(int(kMaxImageDimension), int(kMaxImageDimension));
        Imf::Header::setMaxTileSize(int(kMaxImageDimension), int(kMaxImageDimension));
    });
}

Surface refuse(const char* reason)
{
    dbgWarning(kChannel).noquote() << QStringLiteral("OpenEXR Error>> %1").arg(QString::fromLatin1(reason));
    return {};
}

const std::array<const char*, 4>& channelNames(std::uint32_t channels)
{
    static const std::array<const char*, 4> names[] = {
        {"Y", nullptr, nullptr, nullptr}, {"Y", "A", nullptr, nullptr}, {"R", "G", "B", nullptr}, {"R", "G", "B", "A"}};
    return names[channels - 1];
}

} // namespace

Surface readEXR(QIODevice* device)
{
    limitImageSizes();
    EXRInputStream stream(device);
    Imf::InputFile file(stream, Imf::globalThreadCount());
    const Imath::Box2i window = file.header().dataWindow();
    const std::int64_t width = window.max.x < window.min.x ? 1 : std::int64_t(window.max.x) - window.min.x + 1;
    const std::int64_t height = window.max.y < window.min.y ? 1 : std::int64_t(window.max.y) - window.min.y + 1;
    if (!withinImageLimits(std::uint64_t(width), std::uint64_t(height)))
        return refuse("image larger than the limits.");

    const Imf::ChannelList& channels = file.header().channels();
    bool alpha = false, colour = false;
    std::string grey;
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        const std::string name = it.name();
        if (name == "A")
            alpha = true;
        else if (name == "G" || name == "B")
            colour = true;
        else if (grey.empty() || name == "Y" || name == "R")
            grey = name;
    }
    std::vector<std::string> read;
    if (colour)
        read = {"R", "G", "B"};
    else if (!grey.empty())
        read = {grey};
    else if (alpha)
        read = {"A"}; // the alpha alone is the grey
    if (read.empty())
        return refuse("cannot retrieve channels to import.");
    const bool readAlpha = alpha && read.front() != "A";
    if (readAlpha)
        read.push_back("A");

    std::optional<Imf::PixelType> type;
    for (const std::string& name : read) {
        const Imf::Channel* channel = channels.findChannel(name);
        if (channel == nullptr)
            continue;
        if (type && *type != channel->type)
            return refuse("Mixed pixel types not supported.");
        if (channel->type == Imf::UINT)
            return refuse("UINT pixel type not supported.");
        type = channel->type;
    }
    const bool half = type.value_or(Imf::HALF) == Imf::HALF;
    const std::uint32_t count = colour ? 4 : readAlpha ? 2 : 1;
    const PixelFormat format = pixelFormatFromComponents(half ? PF_LUM16F : PF_LUM32F, count);
    Surface surface(SurfaceLayout(std::uint32_t(width), std::uint32_t(height), format), surfaceAlignment);

    const std::size_t component = half ? 2 : 4;
    const std::size_t pixelSize = component * count;
    char* base = reinterpret_cast<char*>(surface.data) - std::int64_t(window.min.y) * surface.pitch()
                 - std::int64_t(window.min.x) * std::int64_t(pixelSize);
    Imf::FrameBuffer frame;
    const Imf::PixelType pixelType = half ? Imf::HALF : Imf::FLOAT;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::size_t slot = colour && read[i] == "A" ? 3 : i;
        frame.insert(read[i], Imf::Slice(pixelType, base + slot * component, pixelSize, std::size_t(surface.pitch()), 1, 1,
                                          read[i] == "A" ? 1.0 : 0.0));
    }
    if (colour && !alpha) // no alpha channel: opaque
        frame.insert("A", Imf::Slice(pixelType, base + 3 * component, pixelSize, std::size_t(surface.pitch()), 1, 1, 1.0));
    file.setFrameBuffer(frame);
    file.readPixels(window.min.y, window.max.y < window.min.y ? window.min.y : window.max.y);
    return surface;
}

bool writeEXR(QIODevice* device, const Surface& surface)
{
    try {
        const std::uint32_t channels = pixelFormatChannelCount(surface.format());
        if (surface.isEmpty() || channels == 0)
            throw Iex::ArgExc("no pixels to write");
        const bool half = pixelFormatComponentType(surface.format()) == PF_LUM16F;
        const std::size_t component = pixelFormatBytesPerComponent(surface.format());
        const Imf::PixelType type = half ? Imf::HALF : Imf::FLOAT;
        Imf::Header header(int(surface.width()), int(surface.height()), 1.0f, Imath::V2f(0, 0), 1.0f, Imf::INCREASING_Y,
                           Imf::PIZ_COMPRESSION);
        Imf::FrameBuffer frame;
        for (std::uint32_t i = 0; i < channels; ++i) {
            const char* name = channelNames(channels)[i];
            header.channels().insert(name, Imf::Channel(type, 1, 1, false));
            frame.insert(name, Imf::Slice(type, reinterpret_cast<char*>(surface.data) + i * component,
                                          channels * component, std::size_t(surface.pitch()), 1, 1, 0.0));
        }
        EXROutputStream stream(device);
        Imf::OutputFile file(stream, header, Imf::globalThreadCount());
        file.setFrameBuffer(frame);
        file.writePixels(int(surface.height()));
        return true;
    } catch (const std::exception& error) {
        dbgWarning(kChannel).noquote() << QStringLiteral("OpenEXR Error>> %1.").arg(QString::fromUtf8(error.what()));
        return false;
    }
}

} // namespace Zdk
