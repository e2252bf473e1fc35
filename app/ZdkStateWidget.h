#pragma once
// Base of central widgets whose own state is saved with the window layout:
// the main window reads and writes the "zdkState" property by name.
#include <QByteArray>
#include <QWidget>

namespace Zdk {

class ZdkStateWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QByteArray zdkState READ zdkState WRITE setZdkState RESET resetZdkState)
public:
    explicit ZdkStateWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : QWidget(parent, flags)
    {
    }

    virtual QByteArray zdkState() const = 0;
    virtual void setZdkState(const QByteArray& state) = 0;
    virtual void resetZdkState() = 0;
};

} // namespace Zdk
