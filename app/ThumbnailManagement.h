#pragma once
// Tells the user that shelf thumbnails are being generated in the background:
// a status-bar activity shown while generation has kept the previews manager
// busy for much of the last second, hidden once generation has become rare.
// Measuring over a window keeps short bursts from making it flicker.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace Zdk {

class PreviewsManager_;

class ThumbnailManagement : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t kWindowMs = 1000;
    static constexpr std::int64_t kBusyThresholdMs = 300;
    static constexpr int kHideDelayMs = 1000;

    // Milliseconds of a monotonic clock.
    using Clock = std::function<std::int64_t()>;

    // Follows `previews` when given; `clock` replaces the elapsed-time clock
    // started here (tests).
    explicit ThumbnailManagement(PreviewsManager_* previews, Clock clock = {});
    ~ThumbnailManagement() override;

    bool isIndicatorShown() const;

public slots:
    void onStartThumbnailGeneration();
    void onEndThumbnailGeneration();

private:
    class Impl_;
    std::unique_ptr<Impl_> d;
};

} // namespace Zdk
