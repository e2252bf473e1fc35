#include "zdkqt/DevicePixelRatioListener.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using Zdkqt::SysInfo::DevicePixelRatioListener;

namespace {

class ScreenAwareWidget : public QWidget {
public:
    int screenEvents = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ScreenChangeInternal)
            ++screenEvents;
        return QWidget::event(event);
    }
};

struct Counts {
    int screen = 0;
    int density = 0;
};

void count(DevicePixelRatioListener* listener, Counts& counts)
{
    QObject::connect(listener, &DevicePixelRatioListener::screenChanged, [&counts] { ++counts.screen; });
    QObject::connect(listener, &DevicePixelRatioListener::devicePixelRatioChanged, [&counts] { ++counts.density; });
}

} // namespace

TEST(DevicePixelRatioListener, DensityChangeArrivesThroughTheEventLoop)
{
    QWidget widget;
    ASSERT_NE(widget.screen(), nullptr);
    Counts counts;
    count(new DevicePixelRatioListener(&widget), counts);

    emit widget.screen()->physicalDotsPerInchChanged(144.0);
    EXPECT_EQ(counts.density, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counts.density, 1);
    EXPECT_EQ(counts.screen, 0);
}

TEST(DevicePixelRatioListener, ScreenChangeIsSignalledAfterTheWidgetSawIt)
{
    ScreenAwareWidget widget;
    Counts counts;
    count(new DevicePixelRatioListener(&widget), counts);

    QEvent change(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(&widget, &change);
    EXPECT_EQ(widget.screenEvents, 1);
    EXPECT_EQ(counts.screen, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counts.screen, 1);

    // The screen connection was renewed, not doubled.
    emit widget.screen()->physicalDotsPerInchChanged(96.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counts.density, 1);
}

TEST(DevicePixelRatioListener, DeletedListenerEmitsNothing)
{
    QWidget widget;
    Counts counts;
    auto* listener = new DevicePixelRatioListener(&widget);
    count(listener, counts);
    QEvent change(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(&widget, &change);
    emit widget.screen()->physicalDotsPerInchChanged(120.0);
    delete listener;
    QCoreApplication::processEvents();
    QCoreApplication::sendEvent(&widget, &change);
    QCoreApplication::processEvents();
    EXPECT_EQ(counts.screen, 0);
    EXPECT_EQ(counts.density, 0);
}
