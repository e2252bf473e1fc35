#pragma once
// The paint editor's central widget. Parts placed in it register their UI
// state under a key; the main window saves and restores all of them at once
// through the "zdkState" property.
#include "painteditor/seams/ZdkStateWidget.h"

#include <QMap>
#include <QString>

#include <functional>

namespace Zdk {

class MainWidget : public EditorSeams::ZdkStateWidget {
    Q_OBJECT
public:
    struct StateCallbacks {
        std::function<QByteArray()> save;
        std::function<void(const QByteArray&)> restore;
        std::function<void()> reset;
    };

    explicit MainWidget(QWidget* parent = nullptr);

    // Replaces an entry already registered under the key.
    void registerState(const QString& key, std::function<QByteArray()> save,
                       std::function<void(const QByteArray&)> restore, std::function<void()> reset);

    // A map from key to state at data-stream version 19.
    QByteArray zdkState() const override;
    // Keys absent from the state (all of them for an unreadable one) are reset.
    void setZdkState(const QByteArray& state) override;
    void resetZdkState() override;

private:
    QMap<QString, StateCallbacks> registry_;
};

} // namespace Zdk
