#pragma once
// The "Project configuration" dialog of an open project: another mesh for a
// re-import, the normal-map and tangent-space conventions, import options,
// physical size and colour management. It changes nothing itself; its
// caller applies the changes it reports.
#include "kxapplicationstate/ProjectLoadingOptions.h"

#include <QDialog>
#include <QUrl>

#include <memory>
#include <optional>

namespace Zdk {

struct ProjectSettingsChanges {
    std::optional<QUrl> mesh_url;
    std::optional<int> normal_map_format;
    std::optional<int> tangent_space_mode;
    bool preserve_strokes = true;
    bool legacy_uv_tile_conversion = false;
    bool import_cameras = false;
    ColorManagementWorkflow color_management;
    std::optional<UsdImportSettings> usd_settings;
    std::optional<float> mesh_unit_scale;
    bool physical_size_default = false;
};

class ProjectSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ProjectSettingsDialog(const QUrl& currentMeshUrl, const QUrl& preselectedMeshUrl, int normalMapFormat,
                          int tangentSpaceMode, int projectWorkflow, const QUrl& projectStorageUrl,
                          bool strokesCanBePreserved, bool importCameras, float meshUnitScale,
                          bool physicalSizeDefault, const ColorManagementWorkflow& colorManagement,
                          const std::optional<UsdImportSettings>& usdSettings, QWidget* parent = nullptr);
    ~ProjectSettingsDialog() override;

    ProjectSettingsChanges changes() const;
    void addImportSettingsWidget(QWidget* widget);
    // A mesh inside the project's own storage, or a built-in one.
    bool isInternalMesh(const QUrl& url) const;
    void setMeshUrl(const QUrl& url);

signals:
    void meshUpdated();

private slots:
    void on_meshSelect_pressed();
    void on_normalMapFormat_currentIndexChanged(int index);
    void on_perFragBinormalCheckBox_stateChanged(int state);
    void on_updateMesh_stateChanged(int state);
    void on_importCamerasCheckBox_stateChanged(int state);

private:
    void refresh();
    void updateOkButton();

    class Impl_;
    std::unique_ptr<Impl_> d;
};

} // namespace Zdk
