#pragma once
// Stand-in for the paint viewer core (painteditor/, paint viewer) until it
// lands: the computation-progress signal and the toolbar widgets it exposes.
#include <QObject>

namespace Zdk {

class PaintViewerCore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // 0 idle, 0 to 1 the fraction done, negative for unknown.
    void computationProgress(float progress);
};

} // namespace Zdk
