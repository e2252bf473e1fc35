#include "app/ProxyStyle.h"

#include <QRegExp>
#include <QStringList>

namespace Zdk {

ProxyStyle::ProxyStyle(QStyle* style)
    : QProxyStyle(style)
{
}

// Each operation asks the attached extension first and falls back to QProxyStyle.
#define ZDK_FORWARD_VOID(call, base)                  \
    if (extension_ != nullptr && extension_->call)    \
        return;                                       \
    base;

#define ZDK_FORWARD_RESULT(Type, init, call, base)                \
    if (extension_ != nullptr) {                                  \
        Type result = init;                                       \
        if (extension_->call)                                     \
            return result;                                        \
    }                                                             \
    return base;

void ProxyStyle::drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p, const QWidget* w) const
{
    ZDK_FORWARD_VOID(drawComplexControl(c, o, p, w), QProxyStyle::drawComplexControl(c, o, p, w))
}

void ProxyStyle::drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const
{
    ZDK_FORWARD_VOID(drawControl(e, o, p, w), QProxyStyle::drawControl(e, o, p, w))
}

void ProxyStyle::drawItemPixmap(QPainter* p, const QRect& r, int a, const QPixmap& pm) const
{
    ZDK_FORWARD_VOID(drawItemPixmap(p, r, a, pm), QProxyStyle::drawItemPixmap(p, r, a, pm))
}

void ProxyStyle::drawItemText(QPainter* p, const QRect& r, int f, const QPalette& pal, bool en, const QString& t,
                              QPalette::ColorRole role) const
{
    ZDK_FORWARD_VOID(drawItemText(p, r, f, pal, en, t, role), QProxyStyle::drawItemText(p, r, f, pal, en, t, role))
}

void ProxyStyle::drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const
{
    ZDK_FORWARD_VOID(drawPrimitive(e, o, p, w), QProxyStyle::drawPrimitive(e, o, p, w))
}

QPixmap ProxyStyle::generatedIconPixmap(QIcon::Mode m, const QPixmap& pm, const QStyleOption* o) const
{
    ZDK_FORWARD_RESULT(QPixmap, QPixmap(), generatedIconPixmap(result, m, pm, o), QProxyStyle::generatedIconPixmap(m, pm, o))
}

QStyle::SubControl ProxyStyle::hitTestComplexControl(ComplexControl c, const QStyleOptionComplex* o, const QPoint& pt,
                                                     const QWidget* w) const
{
    ZDK_FORWARD_RESULT(SubControl, SC_None, hitTestComplexControl(result, c, o, pt, w),
                       QProxyStyle::hitTestComplexControl(c, o, pt, w))
}

QRect ProxyStyle::itemPixmapRect(const QRect& r, int a, const QPixmap& pm) const
{
    ZDK_FORWARD_RESULT(QRect, QRect(), itemPixmapRect(result, r, a, pm), QProxyStyle::itemPixmapRect(r, a, pm))
}

QRect ProxyStyle::itemTextRect(const QFontMetrics& fm, const QRect& r, int a, bool en, const QString& t) const
{
    ZDK_FORWARD_RESULT(QRect, QRect(), itemTextRect(result, fm, r, a, en, t), QProxyStyle::itemTextRect(fm, r, a, en, t))
}

int ProxyStyle::layoutSpacing(QSizePolicy::ControlType c1, QSizePolicy::ControlType c2, Qt::Orientation o,
                              const QStyleOption* opt, const QWidget* w) const
{
    ZDK_FORWARD_RESULT(int, 0, layoutSpacing(result, c1, c2, o, opt, w), QProxyStyle::layoutSpacing(c1, c2, o, opt, w))
}

int ProxyStyle::pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const
{
    ZDK_FORWARD_RESULT(int, 0, pixelMetric(result, m, o, w), QProxyStyle::pixelMetric(m, o, w))
}

void ProxyStyle::polish(QPalette& pal)
{
    ZDK_FORWARD_VOID(polish(pal), QProxyStyle::polish(pal))
}

void ProxyStyle::polish(QApplication* app)
{
    ZDK_FORWARD_VOID(polish(app), QProxyStyle::polish(app))
}

void ProxyStyle::polish(QWidget* w)
{
    ZDK_FORWARD_VOID(polish(w), QProxyStyle::polish(w))
}

QSize ProxyStyle::sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& s, const QWidget* w) const
{
    ZDK_FORWARD_RESULT(QSize, QSize(), sizeFromContents(result, t, o, s, w), QProxyStyle::sizeFromContents(t, o, s, w))
}

QIcon ProxyStyle::standardIcon(StandardPixmap sp, const QStyleOption* o, const QWidget* w) const
{
    ZDK_FORWARD_RESULT(QIcon, QIcon(), standardIcon(result, sp, o, w), QProxyStyle::standardIcon(sp, o, w))
}

QPixmap ProxyStyle::standardPixmap(StandardPixmap sp, const QStyleOption* o, const QWidget* w) const
{
    ZDK_FORWARD_RESULT(QPixmap, QPixmap(), standardPixmap(result, sp, o, w), QProxyStyle::standardPixmap(sp, o, w))
}

QPalette ProxyStyle::standardPalette() const
{
    ZDK_FORWARD_RESULT(QPalette, QPalette(), standardPalette(result), QProxyStyle::standardPalette())
}

int ProxyStyle::styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const
{
    ZDK_FORWARD_RESULT(int, 0, styleHint(result, h, o, w, r), QProxyStyle::styleHint(h, o, w, r))
}

QRect ProxyStyle::subControlRect(ComplexControl c, const QStyleOptionComplex* o, SubControl sc, const QWidget* w) const
{
    ZDK_FORWARD_RESULT(QRect, QRect(), subControlRect(result, c, o, sc, w), QProxyStyle::subControlRect(c, o, sc, w))
}

QRect ProxyStyle::subElementRect(SubElement e, const QStyleOption* o, const QWidget* w) const
{
    ZDK_FORWARD_RESULT(QRect, QRect(), subElementRect(result, e, o, w), QProxyStyle::subElementRect(e, o, w))
}

void ProxyStyle::unpolish(QApplication* app)
{
    ZDK_FORWARD_VOID(unpolish(app), QProxyStyle::unpolish(app))
}

void ProxyStyle::unpolish(QWidget* w)
{
    ZDK_FORWARD_VOID(unpolish(w), QProxyStyle::unpolish(w))
}

#undef ZDK_FORWARD_VOID
#undef ZDK_FORWARD_RESULT

ApplicationProxyStyle::ApplicationProxyStyle(QProxyStyle* style)
    : style_(dynamic_cast<ProxyStyle*>(style))
{
    if (style_ != nullptr)
        style_->extension_ = this;
}

ApplicationProxyStyle::~ApplicationProxyStyle()
{
    // Extensions are used one at a time in a scope: ending any of them empties the slot.
    if (style_ != nullptr)
        style_->extension_ = nullptr;
}

void translateLinearGradient(QString& line)
{
    static const QRegExp pattern(QStringLiteral(
        "[ \\t]*(background[a-z\\- \\t]*):[ \\t]*qlineargradient\\(((top|bottom|left|right) +(?:top|bottom|left|right)"
        "(?: *, *#[0-9a-fA-F]{3,6} [0-9]{1,3}%)+)\\);"));
    QRegExp matcher = pattern;
    if (!matcher.exactMatch(line))
        return;
    const QString property = matcher.cap(1);
    const QString arguments = matcher.cap(2);
    const QString direction = matcher.cap(3);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (direction == QLatin1String("left"))
        x2 = 1;
    else if (direction == QLatin1String("right"))
        x1 = 1;
    else if (direction == QLatin1String("top"))
        y2 = 1;
    else
        y1 = 1;
    QString result = property + QStringLiteral(": qlineargradient(");
    result += QStringLiteral("x1:%1, y1:%2, x2:%3, y2:%4").arg(x1).arg(y1).arg(x2).arg(y2);
    QStringList parts = arguments.split(QLatin1Char(','), Qt::SkipEmptyParts);
    parts.removeFirst();
    for (const QString& part : parts) {
        const QStringList stop = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString percentage = stop.value(1);
        percentage.chop(1);
        result += QStringLiteral(", stop:%1 %2").arg(percentage.toDouble() / 100.0, 0, 'g', 2).arg(stop.value(0));
    }
    result += QStringLiteral(");");
    line = result;
}

} // namespace Zdk
