#pragma once
// Stand-in for the shell's ZdkStateWidget (app/ZdkStateWidget.h), which lies
// above the paint editor: the same "zdkState" property, which the main window
// reads and writes by name. Kept in its own namespace so that both can be
// linked into one program until the base moves below the editor.
#include <QByteArray>
#include <QWidget>

namespace Zdk::EditorSeams {

class ZdkStateWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QByteArray zdkState READ zdkState WRITE setZdkState RESET resetZdkState)
public:
    explicit ZdkStateWidget(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

    virtual QByteArray zdkState() const = 0;
    virtual void setZdkState(const QByteArray& state) = 0;
    virtual void resetZdkState() = 0;
};

} // namespace Zdk::EditorSeams
