#include "kxapplicationstate/seams/UsdSettingsWidget.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace Zdk {

UsdSettingsWidget::UsdSettingsWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("USD stages cannot be read in this build."), this));
}

void UsdSettingsWidget::setMeshFile(const QString& absolutePath)
{
    const QString suffix = QFileInfo(absolutePath).suffix().toLower();
    const bool usd = suffix.startsWith(QLatin1String("usd"));
    if (usd == shown_)
        return;
    shown_ = usd;
    emit visibilityChanged(shown_);
}

std::optional<UsdImportSettings> UsdSettingsWidget::settings() const
{
    // Without a stage list there is nothing to choose from.
    return std::nullopt;
}

void UsdSettingsWidget::setSettings(const UsdImportSettings& settings)
{
    given_ = settings;
}

} // namespace Zdk
