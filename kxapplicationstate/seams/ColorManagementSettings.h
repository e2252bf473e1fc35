#pragma once
// Stand-in for the colour-management configuration widget of
// colormanagement/ until that folder lands: chooses no configuration, a
// legacy working space or an OCIO configuration file.
#include "kxapplicationstate/ProjectLoadingOptions.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QSettings;
class QSpinBox;

namespace Zdk {

class ColorManagementSettings : public QWidget {
    Q_OBJECT
public:
    explicit ColorManagementSettings(QWidget* parent = nullptr);

    void setConfiguration(const ColorManagementConfig& configuration);
    ColorManagementConfig configuration() const;
    // Set while the configuration cannot be used.
    std::optional<QString> errorStatus() const;

    // Inside the settings' current group.
    static void writeConfiguration(QSettings& settings, const ColorManagementConfig& configuration);
    static ColorManagementConfig readConfiguration(QSettings& settings);

signals:
    void errorStatusChanged();

private:
    void update();
    QComboBox* kind_;
    QSpinBox* workingSpace_;
    QLineEdit* configPath_;
    std::optional<QString> error_;
};

// A configuration the application's colour-management defaults impose on
// new projects, if any.
std::optional<ColorManagementConfig> imposedColorManagementConfiguration();

} // namespace Zdk
