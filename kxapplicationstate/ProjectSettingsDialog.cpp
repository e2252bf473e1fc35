#include "kxapplicationstate/ProjectSettingsDialog.h"

#include "kxapplicationstate/FileChoosers.h"
#include "kxapplicationstate/PhysicalSizeSettings.h"
#include "kxapplicationstate/ProjectDialogLayout.h"
#include "kxapplicationstate/seams/ColorManagementSettings.h"
#include "resources/scene/SceneFormats.h"
#include "kxapplicationstate/seams/SharedWidgets.h"
#include "kxapplicationstate/seams/UsdSettingsWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace Zdk {

class ProjectSettingsDialog::Impl_ {
public:
    QUrl projectStorageUrl;
    bool strokesCanBePreserved = false;
    QUrl meshUrl;
    bool meshChanged = false;
    bool meshSupported = true;
    int initialNormalMapFormat = 0;
    int initialTangentSpaceMode = 0;
    int normalMapFormat = 0;
    int tangentSpaceMode = 0;
    bool preserveStrokes = false;
    bool importCameras = false;
    bool legacyConversion = false;
    float initialUnitScale = 0.0f;

    ElidedLabel* meshFileName = nullptr;
    QWidget* usdSection = nullptr;
    UsdSettingsWidget* usdSettings = nullptr;
    QLabel* usdWarningLabel = nullptr;
    QComboBox* normalMapFormatBox = nullptr;
    QCheckBox* perFragBinormal = nullptr;
    QCheckBox* importCamerasBox = nullptr;
    QCheckBox* updateMesh = nullptr;
    QVBoxLayout* importSettingsLayout = nullptr;
    PhysicalSizeSettings* physicalSize = nullptr;
    ColorManagementSettings* colorManagement = nullptr;
    QLabel* formatErrorLabel = nullptr;
    QPushButton* okButton = nullptr;
};

ProjectSettingsDialog::ProjectSettingsDialog(const QUrl& currentMeshUrl, const QUrl& preselectedMeshUrl,
                                             int normalMapFormat, int tangentSpaceMode, int projectWorkflow,
                                             const QUrl& projectStorageUrl, bool strokesCanBePreserved,
                                             bool importCameras, float meshUnitScale, bool physicalSizeDefault,
                                             const ColorManagementWorkflow& colorManagement,
                                             const std::optional<UsdImportSettings>& usdSettings, QWidget* parent)
    : QDialog(parent)
    , d(std::make_unique<Impl_>())
{
    d->projectStorageUrl = projectStorageUrl;
    d->strokesCanBePreserved = strokesCanBePreserved;
    d->meshUrl = currentMeshUrl;
    d->initialNormalMapFormat = d->normalMapFormat = normalMapFormat;
    d->initialTangentSpaceMode = d->tangentSpaceMode = tangentSpaceMode;
    d->preserveStrokes = strokesCanBePreserved;
    d->importCameras = importCameras;
    d->initialUnitScale = meshUnitScale;

    setObjectName(QStringLiteral("ProjectSettingsDialog"));
    setWindowTitle(tr("Project configuration"));
    const auto [outer, content, form] = makeProjectDialogLayout(*this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(tr("File"), content));
    d->meshFileName = named(new ElidedLabel(content), "meshFileName");
    fileRow->addWidget(d->meshFileName, 1);
    fileRow->addWidget(named(new QPushButton(tr("Select..."), content), "meshSelect"));
    form->addLayout(fileRow);

    d->usdSection = named(new QWidget(content), "usdSection");
    auto* usdLayout = new QVBoxLayout(d->usdSection);
    usdLayout->setContentsMargins(0, 0, 0, 0);
    usdLayout->addWidget(sectionTitle(tr("File type-specific settings"), d->usdSection));
    d->usdSettings = named(new UsdSettingsWidget(d->usdSection), "usdSettingsWidget");
    d->usdSettings->setEnabled(false);
    usdLayout->addWidget(d->usdSettings);
    d->usdWarningLabel = named(
        new QLabel(tr("<span><i>To edit these settings, re-select the mesh file above.</i></span>"), d->usdSection),
        "usdWarningLabel");
    usdLayout->addWidget(d->usdWarningLabel);
    d->usdSection->hide();
    form->addWidget(d->usdSection);

    form->addWidget(sectionTitle(tr("Project settings"), content));
    auto* projectForm = new QFormLayout;
    d->normalMapFormatBox = named(new QComboBox(content), "normalMapFormat");
    d->normalMapFormatBox->setMinimumWidth(70);
    projectForm->addRow(tr("Normal map format"), d->normalMapFormatBox);
    d->perFragBinormal = named(new QCheckBox(tr("Compute tangent space per fragment"), content), "perFragBinormalCheckBox");
    projectForm->addRow(d->perFragBinormal);
    form->addLayout(projectForm);

    form->addWidget(sectionTitle(tr("UV Tile Settings (UDIMs)"), content));
    auto* workflowLine = named(new QLabel(content), "uvTilesSettingsLabel");
    form->addWidget(workflowLine);

    form->addWidget(sectionTitle(tr("Import settings"), content));
    d->importSettingsLayout = new QVBoxLayout;
    d->importCamerasBox = named(new QCheckBox(tr("Import Cameras"), content), "importCamerasCheckBox");
    d->updateMesh = named(new QCheckBox(tr("Preserve strokes positions on mesh"), content), "updateMesh");
    d->importSettingsLayout->addWidget(d->importCamerasBox);
    d->importSettingsLayout->addWidget(d->updateMesh);
    form->addLayout(d->importSettingsLayout);
    d->updateMesh->setChecked(strokesCanBePreserved);
    d->updateMesh->setEnabled(false);
    d->importCamerasBox->setEnabled(false);

    auto* physicalSizeGroup = named(new GroupWidget(content), "physicalSizeGroup");
    physicalSizeGroup->setTitle(tr("Physical Size"));
    physicalSizeGroup->setCollapsable(true);
    auto* colorManagementGroup = named(new GroupWidget(content), "colorManagementGroup");
    colorManagementGroup->setTitle(tr("Color Management"));
    colorManagementGroup->setCollapsable(true);
    form->addWidget(physicalSizeGroup);
    form->addWidget(colorManagementGroup);
    form->addStretch(1);

    auto* warningLabel = named(
        new QLabel(tr("Be careful, modifying one of these parameters will recompute all your channels."), this),
        "warningLabel");
    warningLabel->setProperty("error", true);
    outer->addWidget(warningLabel);
    d->formatErrorLabel = named(
        new QLabel(tr("Unsupported mesh file format. Supported formats are %1.").arg(supportedMeshFormatsText()), this),
        "formatErrorLabel");
    d->formatErrorLabel->setProperty("error", true);
    d->formatErrorLabel->hide();
    outer->addWidget(d->formatErrorLabel);
    d->okButton = addOkCancelButtons(*this, *outer);

    {
        const QSignalBlocker blocker(d->normalMapFormatBox);
        d->normalMapFormatBox->addItem(tr("DirectX"), 1);
        d->normalMapFormatBox->addItem(tr("OpenGL"), 0);
        switch (projectWorkflow) {
        case 1:
            workflowLine->setText(tr("Using UV Tile workflow (convert into Texture Sets)"));
            d->legacyConversion = true;
            break;
        case 2:
            workflowLine->setText(tr("Using UV Tile workflow (preserve UV Tile layout)"));
            break;
        default:
            workflowLine->setText(tr("Project not using UV Tile workflow"));
        }
        d->physicalSize = new PhysicalSizeSettings(physicalSizeGroup);
        physicalSizeGroup->setHelpText(
            tr("The measurement of a 3D mesh is usually defined with real-world units, like centimeters (cm). The "
               "scale of the in-app unit is specified in the application the mesh was created in. Using correct "
               "measurements lets you specify the size of a texture in relation to the size of its mesh for an "
               "accurate representation."));
        d->physicalSize->setMeshUnitScale(meshUnitScale);
        d->physicalSize->setPhysicalSizeDefault(physicalSizeDefault);
        physicalSizeGroup->setCollapsed(meshUnitScale == 0.0f);
        physicalSizeGroup->contentLayout()->addWidget(d->physicalSize);
    }
    connect(d->physicalSize, &PhysicalSizeSettings::meshUnitScaleChanged, this, &ProjectSettingsDialog::updateOkButton);

    d->colorManagement = new ColorManagementSettings(colorManagementGroup);
    connect(d->colorManagement, &ColorManagementSettings::errorStatusChanged, this,
            &ProjectSettingsDialog::updateOkButton);
    colorManagementGroup->contentLayout()->addWidget(d->colorManagement);
    colorManagementGroup->setVisible(true);
    d->colorManagement->setConfiguration(colorManagement);
    colorManagementGroup->setCollapsed(colorManagement.index() == 0);

    connect(d->usdSettings, &UsdSettingsWidget::visibilityChanged, this, [this](bool visible) {
        d->usdSection->setVisible(visible);
        d->usdSettings->setEnabled(d->meshChanged);
        d->usdWarningLabel->setVisible(!d->meshChanged);
    });
    connect(d->usdSettings, &UsdSettingsWidget::errorStatusChanged, this, &ProjectSettingsDialog::updateOkButton);
    if (usdSettings)
        d->usdSettings->setSettings(*usdSettings);

    QMetaObject::connectSlotsByName(this);
    setMeshUrl(preselectedMeshUrl);
    refresh();
}

ProjectSettingsDialog::~ProjectSettingsDialog() = default;

void ProjectSettingsDialog::addImportSettingsWidget(QWidget* widget)
{
    d->importSettingsLayout->addWidget(widget);
}

bool ProjectSettingsDialog::isInternalMesh(const QUrl& url) const
{
    if (url.isEmpty())
        return false;
    return url.scheme() == QLatin1String("qt") || d->projectStorageUrl.isParentOf(url);
}

void ProjectSettingsDialog::setMeshUrl(const QUrl& url)
{
    if (!url.isValid())
        return;
    d->meshUrl = url;
    d->meshChanged = true;
    d->meshSupported = isMeshFormatSupported(QFileInfo(url.toLocalFile()));
    if (d->strokesCanBePreserved)
        d->updateMesh->setEnabled(true);
    d->importCamerasBox->setEnabled(true);
    d->usdSettings->setEnabled(true);
    d->usdWarningLabel->hide();
    emit meshUpdated();
}

void ProjectSettingsDialog::refresh()
{
    if (isInternalMesh(d->meshUrl)) {
        d->meshFileName->setText(QString());
        d->formatErrorLabel->hide();
    } else {
        const QString path = d->meshUrl.isEmpty() ? QString() : QFileInfo(d->meshUrl.toLocalFile()).absoluteFilePath();
        d->meshFileName->setText(path);
        d->usdSettings->setMeshFile(path);
        d->formatErrorLabel->setVisible(!d->meshSupported);
    }
    updateOkButton();
    const QSignalBlocker blocker(d->normalMapFormatBox);
    d->normalMapFormatBox->setCurrentIndex(d->normalMapFormatBox->findData(d->normalMapFormat));
    d->perFragBinormal->setChecked(d->tangentSpaceMode == 1);
    d->importCamerasBox->setChecked(d->importCameras);
}

void ProjectSettingsDialog::updateOkButton()
{
    const bool meshUsable = isInternalMesh(d->meshUrl) || d->meshSupported;
    const bool usdValid = !d->usdSettings->isShown() || d->usdSettings->settingsValid();
    d->okButton->setEnabled(meshUsable && !d->colorManagement->errorStatus() && usdValid
                            && !d->physicalSize->isCustomScaleMissing());
}

void ProjectSettingsDialog::on_meshSelect_pressed()
{
    const QString start = isInternalMesh(d->meshUrl) ? QString() : d->meshUrl.toLocalFile();
    const QString chosen = openMeshFileDialog(this, start);
    if (chosen.isEmpty())
        return;
    setMeshUrl(QUrl::fromLocalFile(chosen));
    refresh();
}

void ProjectSettingsDialog::on_normalMapFormat_currentIndexChanged(int index)
{
    if (index >= 0)
        d->normalMapFormat = d->normalMapFormatBox->itemData(index).toInt();
}

void ProjectSettingsDialog::on_perFragBinormalCheckBox_stateChanged(int state)
{
    d->tangentSpaceMode = state == Qt::Checked ? 1 : 0;
}

void ProjectSettingsDialog::on_updateMesh_stateChanged(int state)
{
    d->preserveStrokes = d->strokesCanBePreserved && state == Qt::Checked;
}

void ProjectSettingsDialog::on_importCamerasCheckBox_stateChanged(int state)
{
    d->importCameras = state == Qt::Checked;
}

ProjectSettingsChanges ProjectSettingsDialog::changes() const
{
    ProjectSettingsChanges changes;
    if (d->meshChanged)
        changes.mesh_url = d->meshUrl;
    if (d->normalMapFormat != d->initialNormalMapFormat)
        changes.normal_map_format = d->normalMapFormat;
    if (d->tangentSpaceMode != d->initialTangentSpaceMode)
        changes.tangent_space_mode = d->tangentSpaceMode;
    changes.preserve_strokes = d->preserveStrokes;
    changes.import_cameras = d->importCameras;
    changes.usd_settings = d->usdSettings->settings();
    changes.color_management = d->colorManagement->configuration();
    changes.legacy_uv_tile_conversion = d->legacyConversion;
    const float scale = d->physicalSize->unitScale();
    if (!(scale == d->initialUnitScale))
        changes.mesh_unit_scale = scale;
    changes.physical_size_default = d->physicalSize->isPhysicalSizeDefault();
    return changes;
}

} // namespace Zdk
