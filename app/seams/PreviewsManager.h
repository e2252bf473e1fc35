#pragma once
// Stand-in for the previews manager (previews/) until it lands: the signals
// that bracket a generation of shelf thumbnails and the count of preview
// requests still queued. Nothing generates previews yet, so nothing is queued.
#include <QObject>

#include <atomic>

namespace Zdk {

class PreviewsManager_ : public QObject {
    Q_OBJECT
public:
    PreviewsManager_();
    ~PreviewsManager_() override;

    // The live manager, or null.
    static PreviewsManager_* instance();

    // Preview requests queued and not yet answered; read from any thread.
    int pendingRequestCount() const { return pending_.load(); }

signals:
    void thumbnailShelfGeneration();
    void thumbnailShelfGenerated();

private:
    std::atomic<int> pending_{0};
};

} // namespace Zdk
