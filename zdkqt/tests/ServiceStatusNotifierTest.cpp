#include "zdkqt/ServiceStatusNotifier.h"

#include <gtest/gtest.h>

namespace {

struct FirstService {};
struct SecondService {};

} // namespace

TEST(ServiceStatusNotifier, PublishingWithoutANotifierStoresTheInstance)
{
    using Holder = Zdk::ServiceStatusHolder<FirstService>;
    EXPECT_FALSE(Holder::isStarted());
    FirstService service;
    Holder::publish(&service);
    EXPECT_TRUE(Holder::isStarted());
    EXPECT_EQ(Holder::instance(), &service);
    Holder::withdraw();
    EXPECT_EQ(Holder::instance(), nullptr);
}

TEST(ServiceStatusNotifier, EachReceiverIsToldOnce)
{
    using Holder = Zdk::ServiceStatusHolder<SecondService>;
    int early = 0, late = 0, stopped = 0;
    QObject::connect(Holder::notifier(), &Holder::Notifier::started, [&] { ++early; });
    QObject::connect(Holder::notifier(), &Holder::Notifier::stopped, [&] { ++stopped; });
    SecondService first, second;
    Holder::publish(&first);
    EXPECT_EQ(early, 1);

    QObject::connect(Holder::notifier(), &Holder::Notifier::started, [&] { ++late; });
    Holder::withdraw();
    Holder::publish(&second);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(Holder::instance(), &second);
    EXPECT_STREQ(Holder::Notifier::staticMetaObject.className(),
                 "Zdk::QtServiceStatusNotifier_details::QtServiceStatusNotifier_Impl");
}
