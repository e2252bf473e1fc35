#pragma once
// The Edit menu's own entry: the preferences dialog.
#include <QObject>

namespace Zdk {

class EditMenu : public QObject {
    Q_OBJECT
public:
    EditMenu();
};

} // namespace Zdk
