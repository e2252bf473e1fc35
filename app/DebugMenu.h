#pragma once
// The developer commands of the "Debug" menu (option "debug" only).
#include <QObject>

class QMenu;

namespace Zdk {

class DebugMenu : public QObject {
    Q_OBJECT
public:
    DebugMenu();
    ~DebugMenu() override;

public slots:
    void onCrash();
    void onSaveMainWindowUIState();
    void onDumpProject();

private:
    QMenu* menu_;
};

} // namespace Zdk
