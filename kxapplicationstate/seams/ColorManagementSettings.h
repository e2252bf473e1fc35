#pragma once
// Stand-in for the colour-management configuration widget of
// colormanagement/ until that folder lands: chooses no configuration, a
// legacy working space or an OCIO configuration file. Also reads and writes
// a paint document's colour-management settings.
#include "kxapplicationstate/ProjectLoadingOptions.h"
#include "paintdata/Object.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QSettings;
class QSpinBox;

namespace Zdk {

class DataEditController;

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

// The settings of a paint document (a DataDocument): its legacy working
// space or its OCIO configuration; none for any other workflow.
ColorManagementConfig colorManagementSettingsOf(const Object& document);
// Writes the settings into the document through the controller, one undo
// command per member that changes and none when nothing does. No settings
// leave the document as it is.
void applyColorManagementSettings(const Object& document, const ColorManagementConfig& settings,
                                  DataEditController& controller);

} // namespace Zdk
