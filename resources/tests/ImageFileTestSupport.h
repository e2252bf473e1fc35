#pragma once
// Helpers of the image file suites: FreeImage files made directly with the
// library, and the outside tool that reads back what the program writes.
#include "zdkqt/surfaces/FreeImageSetup.h"

#include <FreeImage.h>

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <functional>

namespace Zdk::Testing {

// A bitmap of the type, filled by `fill` (scan line, its index), saved with FreeImage itself.
inline QByteArray freeImageFile(FREE_IMAGE_FORMAT format, FREE_IMAGE_TYPE type, int width, int height, int bpp,
                                const std::function<void(BYTE*, int)>& fill, int flags = 0,
                                const QByteArray& icc = {})
{
    ensureFreeImageInitialised();
    FIBITMAP* bitmap = FreeImage_AllocateT(type, width, height, bpp);
    for (int y = 0; y < height; ++y)
        fill(FreeImage_GetScanLine(bitmap, y), y);
    if (!icc.isEmpty())
        FreeImage_CreateICCProfile(bitmap, const_cast<char*>(icc.constData()), icc.size());
    FIMEMORY* memory = FreeImage_OpenMemory();
    QByteArray bytes;
    if (FreeImage_SaveToMemory(format, bitmap, memory, flags)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes = QByteArray(reinterpret_cast<const char*>(data), int(size));
    }
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(bitmap);
    return bytes;
}

// A display profile header without tags, then bytes of its own: readers
// check the header, not what follows.
inline QByteArray displayProfile(int size)
{
    QByteArray profile(size, Qt::Uninitialized);
    for (int i = 0; i < profile.size(); ++i)
        profile[i] = char(i < 132 ? 0 : i * 7);
    const auto put32 = [&profile](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            profile[at + i] = char(value >> (24 - 8 * i));
    };
    put32(0, quint32(profile.size()));
    put32(8, 0x02100000);
    put32(12, 0x6D6E7472); // 'mntr'
    put32(16, 0x52474220); // 'RGB '
    put32(20, 0x58595A20); // 'XYZ '
    put32(36, 0x61637370); // 'acsp'
    put32(68, 0x0000F6D6); // D50
    put32(72, 0x00010000);
    put32(76, 0x0000D32D);
    return profile;
}

// What openimageio's iinfo says of a file: "<w> x <h>, <n> channel, <type> <format>".
struct OutsideView {
    int width = 0;
    int height = 0;
    int channels = 0;
    QString type;
    QString verbose;
};

inline OutsideView outsideView(const QString& path)
{
    QProcess iinfo;
    iinfo.start(QStringLiteral("iinfo"), {QStringLiteral("-v"), path});
    iinfo.waitForFinished(30000);
    OutsideView view;
    view.verbose = QString::fromUtf8(iinfo.readAllStandardOutput());
    static const QRegularExpression summary(QStringLiteral(":\\s*(\\d+) x\\s*(\\d+), (\\d+) channel, (\\w+)"));
    const QRegularExpressionMatch match = summary.match(view.verbose);
    if (match.hasMatch())
        view = {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4),
                view.verbose};
    return view;
}

} // namespace Zdk::Testing
