#include "zdkqt/ByteArrayHash.h"
#include "zdkqt/CameraConversions.h"
#include "zdkqt/Rgb.h"

#include <QBuffer>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(Rgb, MetaTypeRoundTripsThroughVariantsAndStreams)
{
    Zdk::registerRgbMetaType();
    Zdk::registerRgbMetaType("Colour");
    const int id = QMetaType::type("Zdk::Rgb");
    ASSERT_NE(id, QMetaType::UnknownType);
    EXPECT_EQ(QMetaType::type("Colour"), id);
    EXPECT_EQ(QMetaType::sizeOf(id), 12);
    EXPECT_EQ(int(QMetaType::typeFlags(id)) & 0x107, 0x107);

    const Zdk::Rgb colour{0.25f, 0.5f, 1.f};
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariant::fromValue(colour);
    }
    QDataStream in(bytes);
    QVariant back;
    in >> back;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(back.value<Zdk::Rgb>(), colour);
}

TEST(Rgb, StreamWidthFollowsThePrecision)
{
    QByteArray single, twice;
    {
        QDataStream out(&single, QIODevice::WriteOnly);
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        out << Zdk::Rgb{1.f, 2.f, 3.f};
    }
    {
        QDataStream out(&twice, QIODevice::WriteOnly);
        out << Zdk::Rgb{1.f, 2.f, 3.f};
    }
    EXPECT_EQ(single.size(), 12);
    EXPECT_EQ(twice.size(), 24);
}

TEST(CameraConversions, FocalLengthAndFieldOfViewAreInverse)
{
    constexpr float pi = std::numbers::pi_v<float>;
    EXPECT_NEAR(Zdk::focalLengthFromFieldOfView(pi / 2, 36.f), 18.f, 1e-4f);
    EXPECT_NEAR(Zdk::fieldOfViewFromFocalLength(18.f, 36.f), pi / 2, 1e-6f);
    EXPECT_NEAR(Zdk::fieldOfViewFromFocalLength(Zdk::focalLengthFromFieldOfView(0.7f, 24.f), 24.f), 0.7f, 1e-5f);
}

TEST(CameraConversions, DegenerateInputsGiveTheirLimits)
{
    constexpr float pi = std::numbers::pi_v<float>;
    EXPECT_EQ(Zdk::fieldOfViewFromFocalLength(0.f, 36.f), pi);
    EXPECT_EQ(Zdk::fieldOfViewFromFocalLength(-5.f, 36.f), pi);
    EXPECT_TRUE(std::isinf(Zdk::focalLengthFromFieldOfView(0.f, 36.f)));
    EXPECT_EQ(Zdk::focalLengthFromFieldOfView(pi, 36.f), 0.f);
    EXPECT_FALSE(std::isnan(Zdk::focalLengthFromFieldOfView(std::nanf(""), 36.f)));
}

TEST(ByteArrayHash, MatchesQtsHashWithSeedZero)
{
    const QByteArray bytes("tile-0-0");
    EXPECT_EQ(Zdk::ByteArrayHash{}(bytes), std::size_t(qHash(bytes, 0)));
}
