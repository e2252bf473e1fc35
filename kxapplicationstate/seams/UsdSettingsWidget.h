#pragma once
// Stand-in for the USD import settings widget of export/ until that folder
// lands: it shows for USD files, but without a USD reader it lists no stage
// and so returns no settings.
#include "kxapplicationstate/ProjectLoadingOptions.h"

#include <QWidget>

#include <optional>

namespace Zdk {

class UsdSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit UsdSettingsWidget(QWidget* parent = nullptr);

    // Fills the widget from the file's stage and decides whether it shows.
    void setMeshFile(const QString& absolutePath);
    bool isShown() const { return shown_; }
    std::optional<UsdImportSettings> settings() const;
    void setSettings(const UsdImportSettings& settings);
    bool settingsValid() const { return true; }

signals:
    void visibilityChanged(bool visible);
    void errorStatusChanged();

private:
    bool shown_ = false;
    std::optional<UsdImportSettings> given_;
};

} // namespace Zdk
