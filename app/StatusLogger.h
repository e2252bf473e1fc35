#pragma once
// The permanent widget at the right of the status bar: cache disk usage with
// its low-space warning, and the application version.
#include <QTimer>
#include <QWidget>

#include <cstdint>

class QLabel;

namespace Zdk {

class StatusLogger : public QWidget {
    Q_OBJECT
public:
    // Minimum free space of the cache disk, in whole GiB.
    static constexpr int minimumFreeSpaceGiB = 5;

    explicit StatusLogger(QWidget* parent = nullptr);

    static QString usageText(std::int64_t used, std::int64_t total);
    // Shows the figures of one measurement (exposed for tests).
    void updateDisplay(const QString& title, std::int64_t used, std::int64_t total);
    QLabel* titleLabel() const { return title_; }
    QLabel* percentageLabel() const { return percentage_; }

private:
    void announceFolder();
    void refresh();

    QLabel* title_;
    QLabel* percentage_;
    QLabel* version_;
    QTimer timer_;
    std::int64_t lastReportedUse_ = 0;
};

} // namespace Zdk
