#include "app/ThumbnailManagement.h"

#include "app/KxGuiApplication_.h"
#include "app/seams/PreviewsManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace Zdk {

// A QObject so that the hide timer's connection ends with it.
class ThumbnailManagement::Impl_ : public QObject {
public:
    void update();
    void hide();
    std::int64_t now() const { return clock ? clock() : elapsed.elapsed(); }

    // Generation periods; an end of 0 means still running.
    std::vector<std::pair<std::int64_t, std::int64_t>> intervals;
    QTimer hideTimer;
    QElapsedTimer elapsed;
    Clock clock;
    bool shown = false;
    int activityId = 0;
};

void ThumbnailManagement::Impl_::update()
{
    const std::int64_t current = now();
    const std::int64_t windowStart = current - kWindowMs;
    std::erase_if(intervals, [windowStart](const auto& interval) {
        return interval.second != 0 && interval.second < windowStart;
    });
    std::int64_t busy = 0;
    for (const auto& [start, end] : intervals)
        busy += (end != 0 ? end : current) - std::max(start, windowStart);

    KxGuiApplication_* gui = KxGuiApplication_::instance();
    if (busy <= kBusyThresholdMs && shown) {
        hide();
    } else if (busy > kBusyThresholdMs && !shown) {
        shown = true;
        if (gui != nullptr)
            activityId = gui->addStatusIndicator(QCoreApplication::translate("Zdk::ThumbnailManagement::Impl_", "Generating thumbnail(s) ..."), false);
    }
}

void ThumbnailManagement::Impl_::hide()
{
    if (!shown)
        return;
    shown = false;
    if (KxGuiApplication_* gui = KxGuiApplication_::instance())
        gui->removeStatusIndicator(activityId);
    hideTimer.stop();
}

ThumbnailManagement::ThumbnailManagement(PreviewsManager_* previews, Clock clock)
    : d(std::make_unique<Impl_>())
{
    d->hideTimer.setSingleShot(true);
    connect(&d->hideTimer, &QTimer::timeout, d.get(), &Impl_::hide);
    if (previews != nullptr) {
        connect(previews, &PreviewsManager_::thumbnailShelfGeneration, this,
                &ThumbnailManagement::onStartThumbnailGeneration);
        connect(previews, &PreviewsManager_::thumbnailShelfGenerated, this,
                &ThumbnailManagement::onEndThumbnailGeneration);
    }
    d->clock = std::move(clock);
    d->elapsed.start();
}

ThumbnailManagement::~ThumbnailManagement()
{
    d->hide();
}

bool ThumbnailManagement::isIndicatorShown() const
{
    return d->shown;
}

void ThumbnailManagement::onStartThumbnailGeneration()
{
    d->intervals.emplace_back(d->now(), 0);
    d->update();
    d->hideTimer.stop();
}

void ThumbnailManagement::onEndThumbnailGeneration()
{
    // An end without a recorded start has nothing to close.
    if (d->intervals.empty() || d->intervals.back().second != 0)
        return;
    // A period that ends at time 0 of the clock would read as still running.
    d->intervals.back().second = std::max<std::int64_t>(d->now(), 1);
    d->update();
    d->hideTimer.start(kHideDelayMs);
}

} // namespace Zdk
