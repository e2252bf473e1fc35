#pragma once
// The thin strip at the bottom of the paint editor: the progress of a
// running serial-queue process (bakes and the like) or, when none runs, of
// the paint engine's computation in the viewport.
#include <QPointer>

class QProgressBar;

namespace Zdk {

class ApplicationSerialQueue;
class PaintViewerCore;
class ProgressSource;

class ComputationProgressBar {
public:
    enum Mode { Idle = 0, EngineComputation = 1, SerialProcess = 2 };

    // Follows the processes of `queue` (none when null).
    explicit ComputationProgressBar(ApplicationSerialQueue* queue);
    ~ComputationProgressBar();
    ComputationProgressBar(const ComputationProgressBar&) = delete;
    ComputationProgressBar& operator=(const ComputationProgressBar&) = delete;

    QProgressBar* widget() const;
    Mode mode() const { return mode_; }

    void connectEngine(PaintViewerCore* core);

private:
    void onProcessAboutToStart(const ProgressSource& progress);
    void onProcessStateChanged(const QString& step, int state);
    void onProcessProgress(const QString& step, double progress);
    void onComputationProgress(float progress);

    Mode mode_ = Idle;
    QPointer<QProgressBar> bar_;
};

} // namespace Zdk
