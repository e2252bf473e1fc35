#pragma once
// The dialog in which the user chooses what a new project is made of: mesh,
// template, resolution, conventions, UV-tile workflow, mesh maps, physical
// size and colour management. The last choices are remembered.
#include "kxapplicationstate/ProjectLoadingOptions.h"

#include <QDialog>

#include <memory>

namespace Zdk {

class KxCoreApplication_;

class NewProjectDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewProjectDialog(const QString& meshPath = {}, QWidget* parent = nullptr);
    ~NewProjectDialog() override;

    ProjectLoadingOptions settings() const;
    // Appends a project-setting extension's widget to "Import Settings".
    void addImportSettingsWidget(QWidget* widget);

    void setMeshFile(const QString& path);
    void setTemplate(const QString& path);

    // After acceptance: remembers the choices, hands the completed options
    // to the core application and returns the chosen template's path.
    QString commitSettings(KxCoreApplication_& application);

signals:
    void dataChanged();

private slots:
    void on_templatesList_activated(int index);
    void on_meshSelect_pressed();
    void on_addMaps_pressed();
    void on_clearMaps_pressed();
    void on_documentResolution_currentIndexChanged(int index);
    void on_normalMapFormat_currentIndexChanged(int index);
    void on_perFragBinormalCheckBox_stateChanged(int state);
    void on_useUvTilesGroupBox_toggled(bool on);
    void on_useUVTilesRadioButton_toggled(bool checked);
    void on_useOneUdimPerTSRadioButton_toggled(bool checked);
    void on_importCamerasCheckBox_stateChanged(int state);

private:
    void refreshControls();
    void updateOkButton();
    void setWorkflow(int workflow);

    class Impl_;
    std::unique_ptr<Impl_> d;
};

} // namespace Zdk
