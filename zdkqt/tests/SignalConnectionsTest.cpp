#include "zdkqt/SignalConnections.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

class Sender : public QObject {
    Q_OBJECT
signals:
    void valueChanged(int value);
    void toggled(bool on);
};

class Receiver : public QObject {
    Q_OBJECT
public:
    std::vector<int> values;
public slots:
    void on_valueChanged(int value) { values.push_back(value); }
    void on_valueChanged(double) { values.push_back(-1); }
};

class Child : public QWidget {
    Q_OBJECT
signals:
    void picked(int index);
};

// Relays a child's signal as its own; QWidget's own signals are not relayed.
class Owner : public QWidget {
    Q_OBJECT
signals:
    void picked(int index);
};

std::vector<QString> warnings;

void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings.push_back(text);
}

} // namespace

TEST(SignalConnections, SlotsByNameConnectAndWarnAboutUnmatchedMethods)
{
    Sender sender;
    Receiver receiver;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
    Zdk::connectSlotsByName(&sender, &receiver);
    Zdk::connectSlotsByName(nullptr, &receiver);
    qInstallMessageHandler(previous);

    emit sender.valueChanged(7);
    EXPECT_EQ(receiver.values, std::vector<int>{7});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              QStringLiteral("[DBG WARNING][Signal Slot] Zdk::connectSlotsByName: No matching signal for valueChanged(double)"));
}

TEST(SignalConnections, MatchingSignalsSkipQWidgetsOwn)
{
    Child child;
    Owner owner;
    Zdk::connectMatchingSignals(&child, &owner);
    int relayed = -1;
    int titles = 0;
    QObject::connect(&owner, &Owner::picked, [&](int index) { relayed = index; });
    QObject::connect(&owner, &QWidget::windowTitleChanged, [&] { ++titles; });
    emit child.picked(3);
    child.setWindowTitle(QStringLiteral("changed"));
    EXPECT_EQ(relayed, 3);
    EXPECT_EQ(titles, 0);
}

TEST(SignalConnections, BlockGuardRestoresThePreviousState)
{
    QObject object;
    {
        Zdk::SignalBlockGuard outer(&object);
        EXPECT_TRUE(object.signalsBlocked());
        {
            Zdk::SignalBlockGuard inner(&object);
            EXPECT_TRUE(object.signalsBlocked());
        }
        EXPECT_TRUE(object.signalsBlocked());
    }
    EXPECT_FALSE(object.signalsBlocked());
    object.blockSignals(true);
    { Zdk::SignalBlockGuard guard(&object); }
    EXPECT_TRUE(object.signalsBlocked());
    { Zdk::SignalBlockGuard guard(nullptr); }
}

#include "SignalConnectionsTest.moc"
