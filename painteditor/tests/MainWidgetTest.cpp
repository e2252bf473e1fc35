#include "painteditor/src/widgets/MainWidget.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace Zdk {
namespace {

// Two parts with their state, and a journal of the callbacks in call order.
class MainWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerPart(QStringLiteral("layoutManager"), "layout-state");
        registerPart(QStringLiteral("centralSplitter"), "splitter-state");
    }

    void registerPart(const QString& key, const QByteArray& state)
    {
        widget.registerState(
            key,
            [this, key, state] {
                journal << QStringLiteral("save %1").arg(key);
                return state;
            },
            [this, key](const QByteArray& bytes) {
                journal << QStringLiteral("restore %1 %2").arg(key, QString::fromLatin1(bytes));
            },
            [this, key] { journal << QStringLiteral("reset %1").arg(key); });
    }

    MainWidget widget;
    QStringList journal;
};

QByteArray combined(const QMap<QString, QByteArray>& states)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(19);
    stream << states;
    return bytes;
}

TEST_F(MainWidgetTest, StateSavesInKeyOrderAndListsEntriesFromTheLastKey)
{
    const QByteArray state = widget.zdkState();
    EXPECT_EQ(journal, QStringList({"save centralSplitter", "save layoutManager"}));

    QDataStream stream(state);
    stream.setVersion(19);
    quint32 count = 0;
    QString firstKey, secondKey;
    QByteArray firstValue, secondValue;
    stream >> count >> firstKey >> firstValue >> secondKey >> secondValue;
    EXPECT_EQ(stream.status(), QDataStream::Ok);
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(firstKey, "layoutManager");
    EXPECT_EQ(firstValue, "layout-state");
    EXPECT_EQ(secondKey, "centralSplitter");
    EXPECT_EQ(secondValue, "splitter-state");
}

TEST_F(MainWidgetTest, SavedStateRestoresEveryPartWithItsOwnBytes)
{
    const QByteArray state = widget.property("zdkState").toByteArray();
    journal.clear();
    EXPECT_TRUE(widget.setProperty("zdkState", state));
    EXPECT_EQ(journal, QStringList({"restore centralSplitter splitter-state", "restore layoutManager layout-state"}));
}

TEST_F(MainWidgetTest, PartsMissingFromTheStateAreReset)
{
    widget.setZdkState(combined({{"centralSplitter", "s"}, {"unknownPart", "x"}}));
    EXPECT_EQ(journal, QStringList({"restore centralSplitter s", "reset layoutManager"}));
}

TEST_F(MainWidgetTest, UnreadableOrInvalidStateResetsEveryPart)
{
    QByteArray truncated = combined({{"centralSplitter", "s"}, {"layoutManager", "l"}});
    truncated.chop(3);
    const QVariant invalid;
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { widget.setZdkState({}); },
             [&] { widget.setZdkState(truncated); },
             [&] { widget.setZdkState("garbage"); },
             [&] { widget.setProperty("zdkState", invalid); },
         }) {
        journal.clear();
        write();
        EXPECT_EQ(journal, QStringList({"reset centralSplitter", "reset layoutManager"}));
    }
}

TEST_F(MainWidgetTest, RegisteringAKeyAgainReplacesItsCallbacks)
{
    registerPart(QStringLiteral("layoutManager"), "newer-layout");
    const QByteArray state = widget.zdkState();
    QMap<QString, QByteArray> states;
    QDataStream stream(state);
    stream.setVersion(19);
    stream >> states;
    EXPECT_EQ(states.size(), 2);
    EXPECT_EQ(states.value("layoutManager"), "newer-layout");
}

TEST_F(MainWidgetTest, ThrowingCallbackEndsTheWalkAtItsKey)
{
    widget.registerState(
        QStringLiteral("centralSplitter"), [] { return QByteArray(); }, [](const QByteArray&) {},
        [] { throw std::runtime_error("reset failed"); });
    EXPECT_THROW(widget.resetZdkState(), std::runtime_error);
    EXPECT_TRUE(journal.isEmpty());
}

} // namespace
} // namespace Zdk
