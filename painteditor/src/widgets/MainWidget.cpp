#include "painteditor/src/widgets/MainWidget.h"

#include <QDataStream>
#include <QIODevice>

namespace Zdk {

namespace {

// Qt 5.13 to 5.15: the version the main window's saved state is written with.
constexpr int kStreamVersion = QDataStream::Qt_5_13;

} // namespace

MainWidget::MainWidget(QWidget* parent)
    : ZdkStateWidget(parent)
{
}

void MainWidget::registerState(const QString& key, std::function<QByteArray()> save,
                               std::function<void(const QByteArray&)> restore, std::function<void()> reset)
{
    registry_.insert(key, StateCallbacks{std::move(save), std::move(restore), std::move(reset)});
}

QByteArray MainWidget::zdkState() const
{
    QMap<QString, QByteArray> states;
    for (auto it = registry_.cbegin(); it != registry_.cend(); ++it)
        states.insert(it.key(), it->save());
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    stream << states;
    return bytes;
}

void MainWidget::setZdkState(const QByteArray& state)
{
    QMap<QString, QByteArray> states;
    QDataStream stream(state);
    stream.setVersion(kStreamVersion);
    // Qt clears the map when the stream fails part-way.
    stream >> states;
    for (auto it = registry_.cbegin(); it != registry_.cend(); ++it) {
        const auto stored = states.constFind(it.key());
        if (stored != states.cend())
            it->restore(*stored);
        else
            it->reset();
    }
}

void MainWidget::resetZdkState()
{
    for (auto it = registry_.cbegin(); it != registry_.cend(); ++it)
        it->reset();
}

} // namespace Zdk
