#pragma once
// Stand-ins for the shared widgets of widgets/ until that folder lands: the
// keyboard-shortcut blocker, the scroll area, the numeric slider and the
// colour button, with the members the shell uses; the elided label and the
// group widget come from the application core's stand-ins.
#include "kxapplicationstate/seams/SharedWidgets.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QScrollArea>
#include <QToolButton>

class QAbstractScrollArea;
class QDoubleSpinBox;
class QVBoxLayout;

namespace Zdk {

// While installed on the application, no keyboard shortcut fires.
class KeyboardShortcutsBlocker : public QObject {
public:
    KeyboardShortcutsBlocker();
    ~KeyboardShortcutsBlocker() override;
    static void install();
    static void uninstall();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class ScrollArea : public QScrollArea {
public:
    explicit ScrollArea(QWidget* parent = nullptr);
    bool isScrollInsideContentEnabled() const { return scrollInsideContent_; }
    void setScrollInsideContent(bool enabled) { scrollInsideContent_ = enabled; }

private:
    bool scrollInsideContent_ = true;
};
void setScrollInsideContentEnabled(ScrollArea* area, bool enabled);
void installScrollInsideContent(QAbstractScrollArea* area);

// A titled numeric slider; "min", "max", "exponent" and "text" are properties.
class Slider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double min READ minimum WRITE setMinimum)
    Q_PROPERTY(double max READ maximum WRITE setMaximum)
    Q_PROPERTY(double exponent READ exponent WRITE setExponent)
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit Slider(QWidget* parent = nullptr);
    double minimum() const;
    void setMinimum(double value);
    double maximum() const;
    void setMaximum(double value);
    double exponent() const { return exponent_; }
    void setExponent(double exponent) { exponent_ = exponent; }
    QString text() const;
    void setText(const QString& text);
    double value() const;
    void setValue(double value);

signals:
    void valueChanged(double value);

private:
    QLabel* label_;
    QDoubleSpinBox* spin_;
    double exponent_ = 1.0;
};

// Colour plus the colour space it is written in (0 raw, 1 sRGB, 2 linear).
struct ColorValue {
    float r = 0, g = 0, b = 0;
    int colorSpace = 1;
};

class ColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);
    void setColorDialogTitle(const QString& title) { dialogTitle_ = title; }
    void setValue(const ColorValue& value); // does not emit valueChanged
    ColorValue value() const { return value_; }

signals:
    void valueChanged();

private:
    void pick();
    void repaintSwatch();
    QString dialogTitle_;
    ColorValue value_;
};

} // namespace Zdk
