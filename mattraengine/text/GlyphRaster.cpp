#include "mattraengine/text/GlyphRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mattra {
namespace {

// A glyph's flattened outline is refused beyond this many points: curve
// subdivision of a hostile outline at a huge scale must not run away.
constexpr int64_t kMaxPoints = 1 << 22;
constexpr int kMaxDepth = 16;

struct PointSink {
  ContourPoint* points;  // null while counting
  int64_t count = 0;
  float flatness2;
  void add(float x, float y) {
    if (points && count < kMaxPoints)
      points[count] = ContourPoint{x, y};
    ++count;
  }
  bool full() const { return count > kMaxPoints; }
};

void flattenQuadratic(PointSink& sink, float x0, float y0, float x1, float y1, float x2, float y2, int depth) {
  if (depth > kMaxDepth || sink.full())
    return;
  const float mx = ((x0 + x2) + 2 * x1) * 0.25f, my = ((y0 + y2) + 2 * y1) * 0.25f;
  const float dx = (x0 + x2) * 0.5f - mx, dy = (y0 + y2) * 0.5f - my;
  if (dx * dx + dy * dy > sink.flatness2) {
    flattenQuadratic(sink, x0, y0, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f, mx, my, depth + 1);
    flattenQuadratic(sink, mx, my, (x1 + x2) * 0.5f, (y1 + y2) * 0.5f, x2, y2, depth + 1);
  } else {
    sink.add(x2, y2);
  }
}

void flattenCubic(PointSink& sink, float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                  int depth) {
  if (depth > kMaxDepth || sink.full())
    return;
  const float length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)) +
                       std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) +
                       std::sqrt((x3 - x2) * (x3 - x2) + (y3 - y2) * (y3 - y2));
  const float chord2 = (x3 - x0) * (x3 - x0) + (y3 - y0) * (y3 - y0);
  if (length * length - chord2 > sink.flatness2) {
    const float x01 = (x0 + x1) * 0.5f, y01 = (y0 + y1) * 0.5f, x12 = (x1 + x2) * 0.5f, y12 = (y1 + y2) * 0.5f;
    const float x23 = (x2 + x3) * 0.5f, y23 = (y2 + y3) * 0.5f;
    const float xa = (x01 + x12) * 0.5f, ya = (y01 + y12) * 0.5f, xb = (x12 + x23) * 0.5f, yb = (y12 + y23) * 0.5f;
    const float mx = (xa + xb) * 0.5f, my = (ya + yb) * 0.5f;
    flattenCubic(sink, x0, y0, x01, y01, xa, ya, mx, my, depth + 1);
    flattenCubic(sink, mx, my, xb, yb, x23, y23, x3, y3, depth + 1);
  } else {
    sink.add(x3, y3);
  }
}

// One pass over the outline; lengths are written when given.
void walkOutline(PointSink& sink, const OutlineVertex* v, int32_t count, int32_t* lengths) {
  float x = 0, y = 0;
  int64_t start = 0;
  int32_t contour = -1;
  for (int32_t i = 0; i < count && !sink.full(); ++i) {
    switch (v[i].kind) {
    case OutlineMove:
      if (contour >= 0 && lengths)
        lengths[contour] = static_cast<int32_t>(sink.count - start);
      ++contour;
      start = sink.count;
      sink.add(v[i].x, v[i].y);
      break;
    case OutlineLine:
      sink.add(v[i].x, v[i].y);
      break;
    case OutlineQuad:
      flattenQuadratic(sink, x, y, v[i].cx, v[i].cy, v[i].x, v[i].y, 0);
      break;
    case OutlineCubic:
      flattenCubic(sink, x, y, v[i].cx, v[i].cy, v[i].cx1, v[i].cy1, v[i].x, v[i].y, 0);
      break;
    default:
      break;
    }
    x = v[i].x;
    y = v[i].y;
  }
  if (contour >= 0 && lengths)
    lengths[contour] = static_cast<int32_t>(sink.count - start);
}

struct RasterEdge {
  float x0, y0, x1, y1;
  int32_t invert;
};

struct ActiveEdge {
  ActiveEdge* next;
  float x, dx, dy, direction, top, bottom;
};

constexpr int kEdgesPerBlock = 800;

struct EdgeBlock {
  EdgeBlock* previous;
  ActiveEdge edges[kEdgesPerBlock];
};

// Active edges come from blocks of many with a free list, so a glyph costs a
// few allocations however many edges it has.
class ActiveEdgePool {
public:
  explicit ActiveEdgePool(const FontReader& font) : font_(font) {}
  ~ActiveEdgePool() {
    while (EdgeBlock* block = last_) {
      last_ = block->previous;
      freeFontMemory(font_, block);
    }
  }
  ActiveEdge* take() {
    if (ActiveEdge* e = free_) {
      free_ = e->next;
      return e;
    }
    if (left_ == 0) {
      auto* block = static_cast<EdgeBlock*>(allocFontMemory(font_, sizeof(EdgeBlock)));
      if (!block)
        return nullptr;
      block->previous = last_;
      last_ = block;
      left_ = kEdgesPerBlock;
    }
    return &last_->edges[--left_];
  }
  void give(ActiveEdge* e) {
    e->direction = 0;
    e->next = free_;
    free_ = e;
  }

private:
  const FontReader& font_;
  EdgeBlock* last_ = nullptr;
  ActiveEdge* free_ = nullptr;
  int left_ = 0;
};

// Adds the piece (xa, ya)-(xb, yb) of an edge, clipped to its own rows, to column c.
void clippedEdgeArea(float* buffer, int c, const ActiveEdge& e, float xa, float ya, float xb, float yb) {
  if (ya == yb || ya > e.bottom || yb < e.top)
    return;
  if (ya < e.top) {
    xa += (xb - xa) * (e.top - ya) / (yb - ya);
    ya = e.top;
  }
  if (yb > e.bottom) {
    xb += (xb - xa) * (e.bottom - yb) / (yb - ya);
    yb = e.bottom;
  }
  if (xa <= c && xb <= c)
    buffer[c] += e.direction * (yb - ya);
  else if (xa >= c + 1 && xb >= c + 1)
    return;
  else
    buffer[c] += e.direction * (yb - ya) * (1 - ((xa - c) + (xb - c)) / 2);
}

void accumulateActiveEdges(float* area, float* fill, int width, const ActiveEdge* e, float top) {
  const float bottom = top + 1;
  const float w = float(width);
  const float d = e->direction;
  if (e->dx == 0) {
    const float x = e->x;
    if (x >= w)
      return;
    if (x >= 0) {
      const int c = static_cast<int>(x);
      clippedEdgeArea(area, c, *e, x, top, x, bottom);
      clippedEdgeArea(fill, c + 1, *e, x, top, x, bottom);
    } else {
      clippedEdgeArea(fill, 0, *e, x, top, x, bottom);
    }
    return;
  }
  float x = e->x, dx = e->dx, dy = e->dy;
  float xTop, yA, xBot, yB;
  if (e->top > top) {
    xTop = x + dx * (e->top - top);
    yA = e->top;
  } else {
    xTop = x;
    yA = top;
  }
  if (e->bottom < bottom) {
    xBot = x + dx * (e->bottom - top);
    yB = e->bottom;
  } else {
    xBot = x + dx;
    yB = bottom;
  }
  if (xTop >= 0 && xBot >= 0 && xTop < w && xBot < w) {
    if (std::floor(xTop) == std::floor(xBot)) {
      const int c = static_cast<int>(xTop);
      area[c] += d * (1 - ((xTop - c) + (xBot - c)) / 2) * (yB - yA);
      fill[c + 1] += d * (yB - yA);
      return;
    }
    if (xTop > xBot) {
      const float ya = bottom - (yB - top), yb = bottom - (yA - top);
      yA = ya;
      yB = yb;
      std::swap(xTop, xBot);
      dy = -dy;
      x += dx;
    }
    const int c1 = static_cast<int>(xTop), c2 = static_cast<int>(xBot);
    float yCross = (float(c1) + 1 - x) * dy + top;
    float a = d * (yCross - yA);
    area[c1] += a * (1 - ((xTop - c1) + 1) / 2);
    const float step = d * dy;
    for (int c = c1 + 1; c < c2; ++c) {
      area[c] += a + step / 2;
      a += step;
    }
    yCross += dy * float(c2 - (c1 + 1));
    area[c2] += a + d * (1 - (xBot - c2) / 2) * (yB - yCross);
    fill[c2 + 1] += d * (yB - yA);
    return;
  }
  // The edge leaves the area within this row: split its row segment at every
  // column border.
  const float x3 = x + dx, r = 1 / dx;
  for (int c = 0; c < width; ++c) {
    const float x1b = float(c), x2b = float(c + 1);
    const float y1b = (x1b - x) * r + top, y2b = (x2b - x) * r + top;
    if (x < x1b && x3 > x2b) {
      clippedEdgeArea(area, c, *e, x, top, x1b, y1b);
      clippedEdgeArea(area, c, *e, x1b, y1b, x2b, y2b);
      clippedEdgeArea(area, c, *e, x2b, y2b, x3, bottom);
    } else if (x3 < x1b && x > x2b) {
      clippedEdgeArea(area, c, *e, x, top, x2b, y2b);
      clippedEdgeArea(area, c, *e, x2b, y2b, x1b, y1b);
      clippedEdgeArea(area, c, *e, x1b, y1b, x3, bottom);
    } else if ((x < x1b && x3 > x1b) || (x3 < x1b && x > x1b)) {
      clippedEdgeArea(area, c, *e, x, top, x1b, y1b);
      clippedEdgeArea(area, c, *e, x1b, y1b, x3, bottom);
    } else if ((x < x2b && x3 > x2b) || (x3 < x2b && x > x2b)) {
      clippedEdgeArea(area, c, *e, x, top, x2b, y2b);
      clippedEdgeArea(area, c, *e, x2b, y2b, x3, bottom);
    } else {
      clippedEdgeArea(area, c, *e, x, top, x3, bottom);
    }
  }
}

bool activate(ActiveEdgePool& pool, ActiveEdge*& active, const RasterEdge& edge, float top, int32_t offX) {
  ActiveEdge* e = pool.take();
  if (!e)
    return false;
  const float dx = (edge.x1 - edge.x0) / (edge.y1 - edge.y0);
  e->dx = dx;
  e->dy = dx != 0 ? 1 / dx : 0;
  e->x = edge.x0 + dx * (top - edge.y0) - float(offX);
  e->direction = edge.invert ? 1.0f : -1.0f;
  e->top = edge.y0;
  e->bottom = edge.y1;
  e->next = active;
  active = e;
  return true;
}

void rasteriseSortedEdges(const FontReader& font, GlyphBitmap& bitmap, RasterEdge* edges, int64_t count,
                          int32_t offX, int32_t offY) {
  const int width = bitmap.width;
  float local[129];
  float* buffers = local;
  if (width > 64) {
    buffers = static_cast<float*>(allocFontMemory(font, sizeof(float) * (2 * uint64_t(width) + 1)));
    if (!buffers)
      return;
  }
  float* area = buffers;
  float* fill = buffers + width;
  edges[count].y0 = float(offY + bitmap.height) + 1;  // stops every take below
  ActiveEdgePool pool(font);
  ActiveEdge* active = nullptr;
  int64_t next = 0;
  for (; edges[next].y0 <= float(offY) && next < count; ++next)
    if (edges[next].y0 != edges[next].y1)
      activate(pool, active, edges[next], float(offY), offX);
  uint8_t* row = bitmap.pixels;
  for (int32_t r = 0; r < bitmap.height; ++r, row += bitmap.stride) {
    const float top = float(offY + r), bottom = top + 1;
    std::memset(area, 0, sizeof(float) * uint64_t(width));
    std::memset(fill, 0, sizeof(float) * (uint64_t(width) + 1));
    for (ActiveEdge** link = &active; *link;) {
      ActiveEdge* e = *link;
      if (e->bottom <= top) {
        *link = e->next;
        pool.give(e);
      } else {
        link = &e->next;
      }
    }
    for (; edges[next].y0 <= bottom && next < count; ++next)
      if (edges[next].y0 != edges[next].y1)
        activate(pool, active, edges[next], top, offX);
    for (const ActiveEdge* e = active; e; e = e->next)
      accumulateActiveEdges(area, fill, width, e, top);
    float sum = 0;
    for (int i = 0; i < width; ++i) {
      sum += fill[i];
      row[i] = blendCoverage(row[i], std::fabs(area[i] + sum));
    }
    for (ActiveEdge* e = active; e; e = e->next)
      e->x += e->dx;
  }
  if (buffers != local)
    freeFontMemory(font, buffers);
}

}  // namespace

uint8_t blendCoverage(uint8_t pixel, float c) {
  if (!(c >= 0.0019607844f))
    return pixel;
  if (c >= 1)
    return 255;
  const uint32_t t = static_cast<uint32_t>(c * 255 + 0.5f), p = pixel, pt = p * t;
  return static_cast<uint8_t>(p + t - ((pt + 128 + (pt >> 8)) >> 8));
}

void glyphPixelBox(const FontReader& font, int32_t glyph, const GlyphScale& s, int32_t& x0, int32_t& y0, int32_t& x1,
                   int32_t& y1) {
  GlyphBox box;
  x0 = y0 = x1 = y1 = 0;
  if (!glyphBox(font, glyph, box))
    return;
  const float k0 = font.transform ? font.transform->k0 : 0, k4 = font.transform ? font.transform->k4 : 0;
  float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (int corner = 0; corner < 4; ++corner) {
    const float x = float(corner & 1 ? box.x1 : box.x0), y = float(corner & 2 ? box.y1 : box.y0);
    const float px = (x * s.sx + s.shiftX) - y * k0, py = (s.shiftY - y * s.sy) + x * k4;
    minX = std::min(minX, px);
    maxX = std::max(maxX, px);
    minY = std::min(minY, py);
    maxY = std::max(maxY, py);
  }
  // A box far outside any bitmap (or not a number) is clipped away by the caller.
  auto clampToInt = [](float v) { return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)); };
  if (!(minX <= maxX) || !(minY <= maxY))
    return;
  x0 = clampToInt(std::floor(minX));
  y0 = clampToInt(std::floor(minY));
  x1 = clampToInt(std::ceil(maxX));
  y1 = clampToInt(std::ceil(maxY));
}

ContourPoint* flattenOutline(const FontReader& font, const OutlineVertex* vertices, int32_t count, float flatness,
                             int32_t** contourLengths, int32_t& contourCount) {
  *contourLengths = nullptr;
  contourCount = 0;
  int32_t contours = 0;
  for (int32_t i = 0; i < count; ++i)
    contours += vertices[i].kind == OutlineMove;
  if (contours == 0)
    return nullptr;
  PointSink counting{nullptr, 0, flatness * flatness};
  walkOutline(counting, vertices, count, nullptr);
  if (counting.full() || counting.count == 0)
    return nullptr;
  auto* lengths = static_cast<int32_t*>(allocFontMemory(font, sizeof(int32_t) * uint64_t(contours)));
  auto* points = static_cast<ContourPoint*>(allocFontMemory(font, sizeof(ContourPoint) * uint64_t(counting.count)));
  if (!lengths || !points) {
    freeFontMemory(font, lengths);
    freeFontMemory(font, points);
    return nullptr;
  }
  PointSink writing{points, 0, flatness * flatness};
  walkOutline(writing, vertices, count, lengths);
  *contourLengths = lengths;
  contourCount = contours;
  return points;
}

void rasteriseContours(const FontReader& font, GlyphBitmap& bitmap, const ContourPoint* points,
                       const int32_t* contourLengths, int32_t contourCount, const GlyphScale& s, int32_t offX,
                       int32_t offY) {
  int64_t n = 0;
  for (int32_t i = 0; i < contourCount; ++i)
    n += std::max(contourLengths[i], 0);
  auto* edges = static_cast<RasterEdge*>(allocFontMemory(font, sizeof(RasterEdge) * uint64_t(n + 1)));
  if (!edges)
    return;
  const float k0 = font.transform ? font.transform->k0 : 0, k4 = font.transform ? font.transform->k4 : 0;
  auto map = [&](const ContourPoint& p, float& px, float& py) {
    px = (p.x * s.sx + s.shiftX) - p.y * k0;
    py = (s.shiftY - p.y * s.sy) + p.x * k4;
  };
  int64_t edgeCount = 0, first = 0;
  for (int32_t c = 0; c < contourCount; ++c) {
    const int32_t length = std::max(contourLengths[c], 0);
    const ContourPoint* p = points + first;
    first += length;
    for (int32_t k = 0, j = length - 1; k < length; j = k++) {
      float xj, yj, xk, yk;
      map(p[j], xj, yj);
      map(p[k], xk, yk);
      if (yj == yk || !std::isfinite(yj) || !std::isfinite(yk) || !std::isfinite(xj) || !std::isfinite(xk))
        continue;
      RasterEdge& e = edges[edgeCount++];
      e.invert = yk > yj;
      if (yj < yk) {
        e = RasterEdge{xj, yj, xk, yk, 1};
      } else {
        e = RasterEdge{xk, yk, xj, yj, 0};
      }
    }
  }
  std::sort(edges, edges + edgeCount, [](const RasterEdge& a, const RasterEdge& b) { return a.y0 < b.y0; });
  rasteriseSortedEdges(font, bitmap, edges, edgeCount, offX, offY);
  freeFontMemory(font, edges);
}

}  // namespace mattra
