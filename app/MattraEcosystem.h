#pragma once
// The "Plugins" toolbar button that opens the product family's online
// community-assets page in the system's web browser.
#include <QObject>

class QAction;

namespace Zdk {

class MattraEcosystem : public QObject {
    Q_OBJECT
public:
    explicit MattraEcosystem(QObject* parent = nullptr);

    QAction* action() const { return action_; }

public slots:
    void onShareTriggered();

private:
    QAction* action_;
};

} // namespace Zdk
