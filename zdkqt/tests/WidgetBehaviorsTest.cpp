#include "zdkqt/widgets/LinkLabel.h"
#include "zdkqt/widgets/OpacityBehavior.h"
#include "zdkqt/widgets/ScreenGrab.h"
#include "zdkqt/widgets/StyleProperty.h"
#include "zdkqt/widgets/TabletEvents.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTabletEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Zdkqt;

namespace {

// The behaviour and the effect are both children of the widget.
int childCount(const QWidget& widget)
{
    return static_cast<int>(widget.children().size());
}

QTabletEvent tabletEvent(QEvent::Type type, qreal pressure)
{
    return QTabletEvent(type, QPointF(12.5, 7.25), QPointF(112.5, 207.25), QTabletEvent::Stylus, QTabletEvent::Pen,
                        pressure, 10, -5, 0.0, 0.0, 0, Qt::ShiftModifier, 42, Qt::LeftButton, Qt::LeftButton);
}

} // namespace

TEST(OpacityBehaviorTest, DisabledWidgetsFadeAndFollowTheirEnabledState)
{
    QWidget widget;
    widget.setEnabled(false);
    Style::addOpacityBehavior(&widget);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);
    EXPECT_TRUE(effect->isEnabled());
    EXPECT_EQ(widget.property("overrideDisable"), QVariant(true));

    widget.setEnabled(true);
    EXPECT_FALSE(effect->isEnabled());
    widget.setEnabled(false);
    EXPECT_TRUE(effect->isEnabled());

    // A second call installs nothing more.
    const int children = childCount(widget);
    Style::addOpacityBehavior(&widget);
    EXPECT_EQ(widget.graphicsEffect(), effect);
    EXPECT_EQ(childCount(widget), children);
}

TEST(OpacityBehaviorTest, LeavesAnotherEffectAlone)
{
    QWidget widget;
    auto* shadow = new QGraphicsDropShadowEffect(&widget);
    widget.setGraphicsEffect(shadow);
    Style::addOpacityBehavior(&widget);
    EXPECT_EQ(widget.graphicsEffect(), shadow);
    EXPECT_FALSE(widget.property("overrideDisable").isValid());
}

TEST(StylePropertyTest, ReportsOnlyRealChanges)
{
    QWidget widget;
    EXPECT_TRUE(Style::setStyleProperty(&widget, "state", QStringLiteral("error")));
    EXPECT_FALSE(Style::setStyleProperty(&widget, "state", QStringLiteral("error")));
    EXPECT_EQ(widget.property("state").toString(), QStringLiteral("error"));
}

TEST(LinkLabelTest, WebAndFileAddressesBecomeOneEncodedAnchor)
{
    struct Case {
        QString text;
        QString encoded;
    };
    const Case cases[] = {
        {QStringLiteral("https://example.com/a b?x=1&y=2"), QStringLiteral("https://example.com/a%20b?x=1&y=2")},
        {QStringLiteral("http://example.com/<tag>"), QStringLiteral("http://example.com/%3Ctag%3E")},
        {QStringLiteral("file:///tmp/some file.txt"), QStringLiteral("file:///tmp/some%20file.txt")},
    };
    for (const Case& c : cases) {
        QLabel label(c.text);
        linkifyLabel(&label);
        EXPECT_EQ(label.textFormat(), Qt::RichText);
        EXPECT_TRUE(label.openExternalLinks());
        EXPECT_EQ(label.textInteractionFlags(), Qt::TextInteractionFlags(13));
        const QString escaped = c.encoded.toHtmlEscaped();
        EXPECT_EQ(label.text(), QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped)) << c.text.toStdString();
    }
}

TEST(LinkLabelTest, OtherTextsAndSchemesStayPlain)
{
    for (const QString& text : {QString(), QStringLiteral("javascript:alert(1)"), QStringLiteral("mailto:a@b.c"),
                                QStringLiteral("smb://server/share"), QStringLiteral("plain words"),
                                QStringLiteral("http://[::1")}) {
        QLabel label(text);
        const auto format = label.textFormat();
        linkifyLabel(&label);
        EXPECT_EQ(label.text(), text);
        EXPECT_EQ(label.textFormat(), format);
        EXPECT_FALSE(label.openExternalLinks());
    }
}

TEST(TabletEventsTest, TabletEventsBecomeMouseEventsCarryingThePressure)
{
    struct Case {
        QEvent::Type tablet;
        QEvent::Type mouse;
    };
    const Case cases[] = {
        {QEvent::TabletMove, QEvent::MouseMove},
        {QEvent::TabletPress, QEvent::MouseButtonPress},
        {QEvent::TabletRelease, QEvent::MouseButtonRelease},
        {QEvent::TabletEnterProximity, QEvent::None},
    };
    for (const Case& c : cases) {
        const QTabletEvent tablet = tabletEvent(c.tablet, 0.625);
        const auto mouse = mouseEventFromTabletEvent(&tablet);
        ASSERT_NE(mouse, nullptr);
        EXPECT_EQ(mouse->type(), c.mouse);
        EXPECT_EQ(mouse->localPos(), QPointF(12.5, 7.25));
        EXPECT_EQ(mouse->windowPos(), QPointF(12.5, 7.25));
        EXPECT_EQ(mouse->screenPos(), QPointF(112.5, 207.25));
        EXPECT_EQ(mouse->button(), Qt::LeftButton);
        EXPECT_EQ(mouse->buttons(), Qt::MouseButtons(Qt::LeftButton));
        EXPECT_EQ(mouse->modifiers(), Qt::ShiftModifier);
        EXPECT_EQ(mouse->source(), Qt::MouseEventSynthesizedByApplication);
        EXPECT_DOUBLE_EQ(mouse->pressure(), 0.625);
        EXPECT_FALSE(isSynthesizedMouseEvent(mouse.get()));
    }
    const QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(mouseEventFromTabletEvent(&key), nullptr);
}

TEST(TabletEventsTest, OnlySystemAndQtSynthesizedMouseEventsCount)
{
    const auto mouse = [](Qt::MouseEventSource source) {
        return QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier, source);
    };
    const QMouseEvent real = mouse(Qt::MouseEventNotSynthesized);
    const QMouseEvent bySystem = mouse(Qt::MouseEventSynthesizedBySystem);
    const QMouseEvent byQt = mouse(Qt::MouseEventSynthesizedByQt);
    const QMouseEvent byApplication = mouse(Qt::MouseEventSynthesizedByApplication);
    EXPECT_FALSE(isSynthesizedMouseEvent(&real));
    EXPECT_TRUE(isSynthesizedMouseEvent(&bySystem));
    EXPECT_TRUE(isSynthesizedMouseEvent(&byQt));
    EXPECT_FALSE(isSynthesizedMouseEvent(&byApplication));
}

TEST(ScreenGrabTest, KeepsTheScreensDevicePixelRatio)
{
    EXPECT_TRUE(grabScreen(nullptr).isNull());
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QPixmap pixmap = grabScreen(screen);
    if (pixmap.isNull())
        GTEST_SKIP() << "this platform cannot grab the screen";
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), screen->devicePixelRatio());
    EXPECT_EQ(pixmap.size() / pixmap.devicePixelRatio(), screen->size());
}
