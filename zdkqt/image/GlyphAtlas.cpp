#include "zdkqt/image/GlyphAtlas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace Zdk {

using namespace Surfaces;

namespace {

constexpr int atlasPointSize = 96;
constexpr int atlasFontWeight = 63;
// Free pixels right of and below each glyph, so that neighbouring cells,
// which share one pixel column or row, never bleed into each other.
constexpr int glyphPadding = 10;

Surface surfaceFromImage(const QImage& image)
{
    Surface surface(SurfaceLayout(image.width(), image.height(), PF_LUM8), surfaceAlignment);
    const auto rowBytes = std::min<std::size_t>(surface.rowBytes(), image.bytesPerLine());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(surface.row(y), image.constScanLine(y), rowBytes);
    return surface;
}

} // namespace

GlyphAtlas renderGlyphAtlas(const QFont& font, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_Alpha8);
    image.fill(0);
    QFont atlasFont(font);
    atlasFont.setPointSize(atlasPointSize);
    atlasFont.setWeight(atlasFontWeight);
    const QFontMetrics metrics(atlasFont);

    // Per character its box as (x1, y1, x2, y2) with y measured upward from
    // the top of the image.
    std::vector<std::pair<char, std::array<int, 4>>> cells;
    {
        QPainter painter(&image);
        painter.setPen(QColor(255, 255, 255, 255));
        painter.setFont(atlasFont);

        const QRect imageRect = image.rect();
        // The rectangle of the current row; rows grow upward from the bottom.
        QRect cursor(QPoint(0, height - 1), QSize(1, 1));
        for (const char character : std::string_view(glyphAtlasCharacters)) {
            const QChar glyph = QLatin1Char(character);
            QRect box = metrics.boundingRect(glyph);
            box.moveBottomLeft(QPoint(0, 0));
            box = box.adjusted(0, 0, glyphPadding, glyphPadding);

            box.moveBottomLeft(cursor.bottomRight());
            QRect candidate = cursor.united(box);
            if (!imageRect.contains(candidate)) {
                box.moveBottomLeft(cursor.topLeft());
                candidate = QRect(QPoint(0, cursor.top()), QSize(1, 1)).united(box);
                if (!imageRect.contains(candidate))
                    return {};
            }
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, QString(glyph));
            cursor = candidate;
            cells.emplace_back(character, std::array<int, 4>{box.left(), -(box.top() + box.height()),
                                                             box.left() + box.width(), -box.top()});
        }
    }

    GlyphAtlas atlas;
    atlas.image = surfaceFromImage(image);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    for (const auto& [character, cell] : cells) {
        atlas.cells[character] = Eigen::Vector4f(static_cast<float>(cell[0]) / w, static_cast<float>(cell[1]) / h + 1.0f,
                                                  static_cast<float>(cell[2]) / w, static_cast<float>(cell[3]) / h + 1.0f);
    }
    return atlas;
}

GlyphAtlas buildGlyphAtlas(const QFont& font)
{
    for (int size = 64; size <= 4096; size *= 2) {
        GlyphAtlas atlas = renderGlyphAtlas(font, size, size);
        if (!atlas.isEmpty())
            return atlas;
    }
    return {};
}

} // namespace Zdk
