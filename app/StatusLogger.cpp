#include "app/StatusLogger.h"

#include "kxapplicationstate/KxCoreApplication_.h"
#include "app/seams/MessageBox.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/TempDirManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStorageInfo>

#include <cmath>
#include <cstdlib>

namespace Zdk {

namespace {

constexpr std::int64_t GiB = std::int64_t(1) << 30;
constexpr std::int64_t MiB = std::int64_t(1) << 20;

QString channel()
{
    return makeLogChannel("Application Status");
}

QString amountText(std::int64_t bytes)
{
    if (bytes >= GiB)
        return QStringLiteral("%1 GB").arg(double(bytes) / double(GiB), 0, 'f', 2);
    if (bytes < MiB)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 2);
    return QStringLiteral("%1 MB").arg(double(bytes) / double(MiB), 0, 'f', 2);
}

struct Measurement {
    std::int64_t used = 0;
    std::int64_t total = 0;
};

Measurement measure(const QString& path)
{
    const QStorageInfo storage(path);
    return {storage.bytesTotal() - storage.bytesAvailable(), storage.bytesTotal()};
}

std::optional<QString> cacheFolder()
{
    TempDirManager_* manager = TempDirManager_::instance();
    const TempDirEntry* entry = manager != nullptr ? manager->currentEntry() : nullptr;
    if (entry == nullptr || !entry->isValid())
        return std::nullopt;
    return entry->runFolderPath();
}

} // namespace

StatusLogger::StatusLogger(QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel(this))
    , percentage_(new QLabel(this))
    , version_(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    layout->addWidget(title_);
    layout->addWidget(percentage_);
    layout->addWidget(version_);
    percentage_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percentage_->setMinimumWidth(percentage_->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    version_->setText(tr(" | Version: %1 (%2)").arg(QStringLiteral("9.0.0"), QStringLiteral("OpenGL")));
    hide();

    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &StatusLogger::refresh);
    timer_.start();
    if (TempDirManager_* manager = TempDirManager_::instance())
        connect(manager, &TempDirManager_::tempDirChanged, this, &StatusLogger::announceFolder);
    if (KxCoreApplication_* core = KxCoreApplication_::instance())
        connect(core, &KxCoreApplication_::mainLoopStarted, this, &StatusLogger::announceFolder);
}

QString StatusLogger::usageText(std::int64_t used, std::int64_t total)
{
    const QString usedText = amountText(used);
    const QString totalText = amountText(total);
    return tr("%1 %2/%3 %4")
        .arg(usedText.section(QLatin1Char(' '), 0, 0), usedText.section(QLatin1Char(' '), 1, 1),
             totalText.section(QLatin1Char(' '), 0, 0), totalText.section(QLatin1Char(' '), 1, 1));
}

void StatusLogger::announceFolder()
{
    const std::optional<QString> path = cacheFolder();
    if (!path)
        return;
    const Measurement figures = measure(*path);
    lastReportedUse_ = figures.used;
    dbgInfo(channel()).noquote() << QStringLiteral("Global temporary directory set to %1: %2.")
                              .arg(*path, usageText(figures.used, figures.total));
}

void StatusLogger::refresh()
{
    setToolTip(QString());
    const std::optional<QString> path = cacheFolder();
    if (!path)
        return;
    const Measurement figures = measure(*path);
    if (std::llabs(figures.used - lastReportedUse_) > std::int64_t(double(figures.total) * 0.05)) {
        lastReportedUse_ = figures.used;
        dbgInfo(channel()).noquote() << QStringLiteral("Global temporary directy is %1: %2.")
                                  .arg(*path, usageText(figures.used, figures.total));
    }
    updateDisplay(tr("Cache Disk Usage"), figures.used, figures.total);
}

void StatusLogger::updateDisplay(const QString& title, std::int64_t used, std::int64_t total)
{
    title_->setText(QStringLiteral("%1: ").arg(title));
    // A disk that reports no size (some virtual file systems) has no share to show.
    if (total > 0)
        percentage_->setText(QStringLiteral("%1%").arg(std::ceil(double(used) * 100.0 / double(total))));
    else
        percentage_->setText(QStringLiteral("-"));
    setToolTip(QStringLiteral("%1: %2").arg(title, usageText(used, total)));

    const bool low = total > 0 && ((total - used) >> 30) < minimumFreeSpaceGiB;
    const bool wasSet = title_->property("CacheWarning").isValid();
    const bool changed = setStyleProperty(title_, "CacheWarning", low);
    setStyleProperty(percentage_, "CacheWarning", low);
    const QString warning = QStringLiteral("Available disk space drops under %1GB").arg(minimumFreeSpaceGiB);
    if (!wasSet && low)
        dbgWarning(channel()).noquote() << warning;
    else if (wasSet && changed)
        dbgWarning(channel()).noquote() << (low ? warning : QStringLiteral("Available disk space returns to a safe state"));
    show();
}

} // namespace Zdk
