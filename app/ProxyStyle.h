#pragma once
// The application's proxy style and the scoped extensions through which a
// delegate changes how some elements are drawn while it paints.
#include <QProxyStyle>

namespace Zdk {

class ApplicationProxyStyle;

class ProxyStyle : public QProxyStyle {
public:
    explicit ProxyStyle(QStyle* style);
    ApplicationProxyStyle* extension() const { return extension_; }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const override;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;
    QRect itemPixmapRect(const QRect& rect, int alignment, const QPixmap& pixmap) const override;
    QRect itemTextRect(const QFontMetrics& metrics, const QRect& rect, int alignment, bool enabled,
                       const QString& text) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option = nullptr,
                      const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void polish(QPalette& palette) override;
    void polish(QApplication* application) override;
    void polish(QWidget* widget) override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option,
                           const QWidget* widget = nullptr) const override;
    QPalette standardPalette() const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
    void unpolish(QApplication* application) override;
    void unpolish(QWidget* widget) override;

private:
    friend class ApplicationProxyStyle;
    ApplicationProxyStyle* extension_ = nullptr;
};

// An extension attached to the proxy style for the length of a scope; each
// hook returns true when it handled the operation (filling the result).
class ApplicationProxyStyle {
public:
    explicit ApplicationProxyStyle(QProxyStyle* style);
    virtual ~ApplicationProxyStyle();
    ApplicationProxyStyle(const ApplicationProxyStyle&) = delete;
    ApplicationProxyStyle& operator=(const ApplicationProxyStyle&) = delete;

    virtual bool drawComplexControl(QStyle::ComplexControl, const QStyleOptionComplex*, QPainter*, const QWidget*) { return false; }
    virtual bool drawControl(QStyle::ControlElement, const QStyleOption*, QPainter*, const QWidget*) { return false; }
    virtual bool drawItemPixmap(QPainter*, const QRect&, int, const QPixmap&) { return false; }
    virtual bool drawItemText(QPainter*, const QRect&, int, const QPalette&, bool, const QString&, QPalette::ColorRole) { return false; }
    virtual bool drawPrimitive(QStyle::PrimitiveElement, const QStyleOption*, QPainter*, const QWidget*) { return false; }
    virtual bool generatedIconPixmap(QPixmap&, QIcon::Mode, const QPixmap&, const QStyleOption*) { return false; }
    virtual bool hitTestComplexControl(QStyle::SubControl&, QStyle::ComplexControl, const QStyleOptionComplex*, const QPoint&, const QWidget*) { return false; }
    virtual bool itemPixmapRect(QRect&, const QRect&, int, const QPixmap&) { return false; }
    virtual bool itemTextRect(QRect&, const QFontMetrics&, const QRect&, int, bool, const QString&) { return false; }
    virtual bool layoutSpacing(int&, QSizePolicy::ControlType, QSizePolicy::ControlType, Qt::Orientation, const QStyleOption*, const QWidget*) { return false; }
    virtual bool pixelMetric(int&, QStyle::PixelMetric, const QStyleOption*, const QWidget*) { return false; }
    virtual bool polish(QPalette&) { return false; }
    virtual bool polish(QApplication*) { return false; }
    virtual bool polish(QWidget*) { return false; }
    virtual bool sizeFromContents(QSize&, QStyle::ContentsType, const QStyleOption*, const QSize&, const QWidget*) { return false; }
    virtual bool standardIcon(QIcon&, QStyle::StandardPixmap, const QStyleOption*, const QWidget*) { return false; }
    virtual bool standardPixmap(QPixmap&, QStyle::StandardPixmap, const QStyleOption*, const QWidget*) { return false; }
    virtual bool standardPalette(QPalette&) { return false; }
    virtual bool styleHint(int&, QStyle::StyleHint, const QStyleOption*, const QWidget*, QStyleHintReturn*) { return false; }
    virtual bool subControlRect(QRect&, QStyle::ComplexControl, const QStyleOptionComplex*, QStyle::SubControl, const QWidget*) { return false; }
    virtual bool subElementRect(QRect&, QStyle::SubElement, const QStyleOption*, const QWidget*) { return false; }
    virtual bool unpolish(QApplication*) { return false; }
    virtual bool unpolish(QWidget*) { return false; }

private:
    ProxyStyle* style_;
};

// Rewrites the short "qlineargradient(top bottom, #333 0%, ...)" notation of
// user style sheets into Qt's coordinate form; other lines stay unchanged.
void translateLinearGradient(QString& line);

} // namespace Zdk
