#pragma once
// Stand-in for the colour-management settings page of colormanagement/ until
// it lands: chooses the legacy workflow, an OpenColorIO configuration file or
// a Zub working colour space, and keeps every other setting of the workflow it
// was given. The page's engine checks, colour-space lists and built-in
// configurations are not part of this build.
#include "colormanagement/ColorManagementWorkflow.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;

namespace Zdk {

class ColorManagementSettings : public QWidget {
    Q_OBJECT
public:
    explicit ColorManagementSettings(QWidget* parent = nullptr);

    void setConfiguration(const ColorManagementWorkflow& configuration);
    ColorManagementWorkflow configuration() const;
    // Set while the configuration cannot be used.
    std::optional<QString> errorStatus() const;

signals:
    void errorStatusChanged();

private:
    void update();
    QComboBox* kind_;
    QLineEdit* configPath_;
    QComboBox* workingSpace_;
    OCIOSettings ocio_;
    ZubSettings zub_;
    std::optional<QString> error_;
};

} // namespace Zdk
