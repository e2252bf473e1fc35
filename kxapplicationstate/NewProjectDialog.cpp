#include "kxapplicationstate/NewProjectDialog.h"

#include "kxapplicationstate/FileChoosers.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/PhysicalSizeSettings.h"
#include "kxapplicationstate/ProjectDialogLayout.h"
#include "colormanagement/WorkflowDefaults.h"
#include "colormanagement/WorkflowSettingsStore.h"
#include "kxapplicationstate/seams/ColorManagementSettings.h"
#include "kxapplicationstate/seams/ProjectTemplates.h"
#include "kxapplicationstate/seams/ResolutionLimits.h"
#include "resources/scene/SceneFormats.h"
#include "kxapplicationstate/seams/SharedWidgets.h"
#include "kxapplicationstate/seams/UsdSettingsWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace Zdk {

namespace {

const QString kResolutionKey = QStringLiteral("new_project/last_resolution");
const QString kNormalFormatKey = QStringLiteral("new_project/last_normal_format");
const QString kTangentModeKey = QStringLiteral("new_project/last_tangent_mode");
const QString kWorkflowKey = QStringLiteral("new_project/project_workflow");
const QString kImportCamerasKey = QStringLiteral("new_project/import_cameras");
const QString kTemplateKey = QStringLiteral("new_project/last_template");
const QString kColorManagementGroup = QStringLiteral("new_project/cm_config");
const QUrl kUvTilesDocumentation(QStringLiteral("https://docs.atelion.app/projects/uv-tiles"));

QSettings preferences()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

template <typename T>
T required(const std::optional<T>& value)
{
    if (!value)
        throw std::logic_error("new-project option left unset");
    return *value;
}

} // namespace

class NewProjectDialog::Impl_ {
public:
    ProjectLoadingOptions options;
    QStringListModel maps;
    std::optional<QString> templatePath;
    QString shownMeshPath;

    QComboBox* templatesList = nullptr;
    ElidedLabel* meshFileName = nullptr;
    QWidget* fileTypeSection = nullptr;
    UsdSettingsWidget* usdSettings = nullptr;
    QComboBox* documentResolution = nullptr;
    QComboBox* normalMapFormat = nullptr;
    QCheckBox* perFragBinormal = nullptr;
    QGroupBox* useUvTiles = nullptr;
    QRadioButton* useUvTilesLayout = nullptr;
    QRadioButton* useOneUdimPerTextureSet = nullptr;
    QVBoxLayout* importSettingsLayout = nullptr;
    QCheckBox* importCameras = nullptr;
    GroupWidget* physicalSizeGroup = nullptr;
    PhysicalSizeSettings* physicalSize = nullptr;
    GroupWidget* colorManagementGroup = nullptr;
    ColorManagementSettings* colorManagement = nullptr;
    QLabel* formatErrorLabel = nullptr;
    QPushButton* okButton = nullptr;
};

NewProjectDialog::NewProjectDialog(const QString& meshPath, QWidget* parent)
    : QDialog(parent)
    , d(std::make_unique<Impl_>())
{
    setObjectName(QStringLiteral("NewProjectDialog"));
    resize(545, 513);
    const auto [outer, content, form] = makeProjectDialogLayout(*this);

    // Template and mesh file.
    auto* fileForm = new QFormLayout;
    fileForm->setSpacing(defaultLayoutSpacing);
    d->templatesList = named(new QComboBox(content), "templatesList");
    fileForm->addRow(tr("Template"), d->templatesList);
    auto* fileRow = new QHBoxLayout;
    d->meshFileName = named(new ElidedLabel(content), "meshFileName");
    fileRow->addWidget(d->meshFileName, 1);
    fileRow->addWidget(named(new QPushButton(tr("Select..."), content), "meshSelect"));
    fileForm->addRow(tr("File"), fileRow);
    form->addLayout(fileForm);

    // File type-specific settings, shown as the USD widget tells.
    d->fileTypeSection = new QWidget(content);
    auto* fileTypeLayout = new QVBoxLayout(d->fileTypeSection);
    fileTypeLayout->setContentsMargins(0, 0, 0, 0);
    fileTypeLayout->addWidget(sectionTitle(tr("File type-specific settings"), d->fileTypeSection));
    d->usdSettings = named(new UsdSettingsWidget(d->fileTypeSection), "usdSettingsWidget");
    fileTypeLayout->addWidget(d->usdSettings);
    d->fileTypeSection->hide();
    form->addWidget(d->fileTypeSection);

    // Project settings.
    form->addWidget(sectionTitle(tr("Project Settings"), content));
    auto* projectForm = new QFormLayout;
    projectForm->setSpacing(defaultLayoutSpacing);
    d->documentResolution = named(new QComboBox(content), "documentResolution");
    d->documentResolution->setMinimumWidth(70);
    projectForm->addRow(tr("Document Resolution"), d->documentResolution);
    d->normalMapFormat = named(new QComboBox(content), "normalMapFormat");
    d->normalMapFormat->setMinimumWidth(70);
    projectForm->addRow(tr("Normal Map Format"), d->normalMapFormat);
    d->perFragBinormal = named(new QCheckBox(tr("Compute Tangent Space Per Fragment"), content), "perFragBinormalCheckBox");
    projectForm->addRow(d->perFragBinormal);
    form->addLayout(projectForm);

    // UV tiles.
    auto* uvTilesHeading = new QHBoxLayout;
    uvTilesHeading->addWidget(sectionTitle(tr("UV Tile Settings (UDIMs)"), content));
    uvTilesHeading->addWidget(new QLabel(tr("- <span><i>Cannot be changed later</i></span>"), content));
    auto* documentation = new QAction(QIcon(QStringLiteral("style:kxpaint/icons/online_documentation.svg")),
                                      tr("Online documentation"), this);
    documentation->setToolTip(tr("Online documentation"));
    connect(documentation, &QAction::triggered, this, [] { QDesktopServices::openUrl(kUvTilesDocumentation); });
    auto* documentationButton = new QToolButton(content);
    documentationButton->setDefaultAction(documentation);
    uvTilesHeading->addWidget(documentationButton);
    uvTilesHeading->addWidget(new InfoLabel(
        tr("<html><head/><body><p>Using the UV Tile workflow (also known as UDIMs) makes UVs placed outside the "
           "regular workspace accessible.     You cannot change this setting after you have created a "
           "project.</p></body></html>"),
        content));
    uvTilesHeading->addStretch(1);
    form->addLayout(uvTilesHeading);
    d->useUvTiles = named(new QGroupBox(tr("Use UV Tile workflow"), content), "useUvTilesGroupBox");
    d->useUvTiles->setCheckable(true);
    d->useUvTiles->setChecked(false);
    auto* uvTilesLayout = new QGridLayout(d->useUvTiles);
    d->useUvTilesLayout = named(
        new QRadioButton(tr("Preserve UV Tile layout per material and enable painting across tiles"), d->useUvTiles),
        "useUVTilesRadioButton");
    d->useUvTilesLayout->setChecked(true);
    uvTilesLayout->addWidget(d->useUvTilesLayout, 0, 0);
    uvTilesLayout->addWidget(
        new InfoLabel(tr("<html><head/><body><p>This option retains the original layout of your mesh's UVs. It "
                         "divides UVs into different Texture Sets based on material. Each set shares a layer "
                         "stack.</p></body></html>"),
                      d->useUvTiles),
        0, 1);
    d->useOneUdimPerTextureSet = named(
        new QRadioButton(tr("Convert UV Tiles into individual Texture Sets (legacy)"), d->useUvTiles),
        "useOneUdimPerTSRadioButton");
    uvTilesLayout->addWidget(d->useOneUdimPerTextureSet, 1, 0);
    uvTilesLayout->addWidget(
        new InfoLabel(tr("<html><head/><body><p>Converting UV Tiles discards the mesh's assigned materials and "
                         "rearranges them into separate Texture Sets.     This is a legacy workflow and does not "
                         "allow for painting across UV Tiles.</p></body></html>"),
                      d->useUvTiles),
        1, 1);
    form->addWidget(d->useUvTiles);

    // Import settings, which extensions extend.
    form->addWidget(sectionTitle(tr("Import Settings"), content));
    d->importSettingsLayout = new QVBoxLayout;
    d->importCameras = named(new QCheckBox(tr("Import Cameras"), content), "importCamerasCheckBox");
    d->importSettingsLayout->addWidget(d->importCameras);
    form->addLayout(d->importSettingsLayout);

    // Baked maps.
    auto* mapsGroup = named(new GroupWidget(content), "importBakedMapsGroup");
    mapsGroup->setTitle(tr("Import Baked Maps"));
    mapsGroup->setCollapsable(true);
    auto* mapsText = new QLabel(tr("Import mesh normal maps and baked maps for all materials."), mapsGroup);
    mapsText->setWordWrap(true);
    mapsGroup->contentLayout()->addWidget(mapsText);
    auto* mapsButtons = new QHBoxLayout;
    mapsButtons->addWidget(named(new QPushButton(tr("Add"), mapsGroup), "addMaps"));
    mapsButtons->addWidget(named(new QPushButton(tr("Clear"), mapsGroup), "clearMaps"));
    mapsButtons->addStretch(1);
    mapsGroup->contentLayout()->addLayout(mapsButtons);
    auto* mapsList = named(new QListView(mapsGroup), "mapsList");
    mapsList->setModel(&d->maps);
    mapsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mapsGroup->contentLayout()->addWidget(mapsList);
    mapsGroup->contentLayout()->addWidget(
        new QLabel(tr("<html><head/><body><p>Automatic normal maps assignation scheme: <span style=\"     "
                      "font-weight:600;\">$(MATERIAL_NAME)_normal</span></p></body></html>"),
                   mapsGroup));
    mapsGroup->setCollapsed(true);
    form->addWidget(mapsGroup);

    // Physical size: the options stay unset until the user changes the widget.
    d->physicalSizeGroup = named(new GroupWidget(content), "physicalSizeGroup");
    d->physicalSizeGroup->setTitle(tr("Physical Size"));
    d->physicalSizeGroup->setCollapsable(true);
    d->physicalSize = new PhysicalSizeSettings(d->physicalSizeGroup);
    d->physicalSizeGroup->contentLayout()->addWidget(d->physicalSize);
    d->physicalSizeGroup->setHelpText(
        tr("The measurement of a 3D mesh is usually defined with real-world units, like centimeters (cm). The "
           "scale of the in-app unit is specified in the application the mesh was created in. Using correct "
           "measurements lets you specify the size of a texture in relation to the size of its mesh for an "
           "accurate representation."));
    d->physicalSizeGroup->setCollapsed(true);
    connect(d->physicalSize, &PhysicalSizeSettings::meshUnitScaleChanged, this, [this](float scale) {
        d->options.mesh_unit_scale = scale;
        updateOkButton();
    });
    connect(d->physicalSize, &PhysicalSizeSettings::physicalSizeDefaultWhenCreatingLayerChanged, this,
            [this](bool enabled) { d->options.physical_size_default = enabled; });
    form->addWidget(d->physicalSizeGroup);

    // Colour management.
    d->colorManagementGroup = named(new GroupWidget(content), "colorManagementGroup");
    d->colorManagementGroup->setTitle(tr("Color Management"));
    d->colorManagementGroup->setCollapsable(true);
    form->addWidget(d->colorManagementGroup);
    form->addStretch(1);

    d->formatErrorLabel = named(new QLabel(content), "formatErrorLabel");
    d->formatErrorLabel->setProperty("error", true);
    d->formatErrorLabel->setWordWrap(true);
    d->formatErrorLabel->hide();
    outer->addWidget(d->formatErrorLabel);
    d->okButton = addOkCancelButtons(*this, *outer);

    d->options.no_old_version_warning = true;

    d->colorManagement = new ColorManagementSettings(d->colorManagementGroup);
    d->colorManagementGroup->contentLayout()->addWidget(d->colorManagement);
    d->colorManagementGroup->setVisible(true);
    connect(d->colorManagement, &ColorManagementSettings::errorStatusChanged, this, &NewProjectDialog::updateOkButton);
    connect(d->usdSettings, &UsdSettingsWidget::visibilityChanged, d->fileTypeSection, &QWidget::setVisible);
    connect(d->usdSettings, &UsdSettingsWidget::errorStatusChanged, this, &NewProjectDialog::updateOkButton);

    setWindowTitle(tr("New project"));
    {
        const QSignalBlocker blockResolution(d->documentResolution);
        const QSignalBlocker blockFormat(d->normalMapFormat);
        const MaterialResolutionLimits limits = materialResolutionLimits();
        for (int n = limits.minimum; n <= limits.maximum; ++n)
            d->documentResolution->addItem(QString::number(1 << n), n);
        d->normalMapFormat->addItem(tr("DirectX"), 1);
        d->normalMapFormat->addItem(tr("OpenGL"), 0);
    }
    d->okButton->setEnabled(false);

    d->templatesList->addItem(tr("Select template..."), QString());
    for (const ProjectTemplateFile& file : listProjectTemplates())
        d->templatesList->addItem(
            QStringLiteral("%1 (%2)").arg(QFileInfo(file.absolutePath).completeBaseName(), file.shelfName),
            file.absolutePath);

    QSettings stored = preferences();
    d->options.default_texture_resolution = stored.value(kResolutionKey, 10).toInt();
    d->options.normal_map_format = stored.value(kNormalFormatKey, 0).toInt();
    d->options.tangent_space_mode = stored.value(kTangentModeKey, 0).toInt();
    d->options.project_workflow = stored.value(kWorkflowKey, 0).toInt();
    d->options.import_cameras = stored.value(kImportCamerasKey, true).toBool();
    setTemplate(stored.value(kTemplateKey, QString()).toString());
    setMeshFile(meshPath);

    // The environment can dictate the workflow of every project; otherwise the
    // dialog proposes the workflow of the last project it created.
    ColorManagementWorkflow configuration;
    stored.beginGroup(kColorManagementGroup);
    if (std::optional<ColorManagementWorkflow> imposed = ColorManagementController::workflowFromEnvironment()) {
        if (auto* ocio = std::get_if<OCIOSettings>(&*imposed))
            ocio->autoDetectMethod = readAutoDetectMethod(stored);
        configuration = *imposed;
    } else {
        configuration = readWorkflow(stored);
    }
    stored.endGroup();
    d->colorManagement->setConfiguration(configuration);
    d->colorManagementGroup->setCollapsed(d->colorManagement->configuration().index() == 0);

    QMetaObject::connectSlotsByName(this);
    refreshControls();
}

NewProjectDialog::~NewProjectDialog() = default;

ProjectLoadingOptions NewProjectDialog::settings() const
{
    return d->options;
}

void NewProjectDialog::addImportSettingsWidget(QWidget* widget)
{
    d->importSettingsLayout->addWidget(widget);
}

void NewProjectDialog::setMeshFile(const QString& path)
{
    const QFileInfo file(path);
    const bool supported = isMeshFormatSupported(file);
    d->shownMeshPath = path.isEmpty() ? QString() : file.absoluteFilePath();
    d->meshFileName->setText(d->shownMeshPath);
    d->usdSettings->setMeshFile(d->shownMeshPath);
    // A file that cannot be read would only fail once the project is being
    // created, so it is refused here like an unsupported format.
    if (!path.isEmpty() && supported && file.isFile() && file.isReadable())
        d->options.mesh_url = QUrl::fromLocalFile(file.absoluteFilePath());
    updateOkButton();
}

void NewProjectDialog::setTemplate(const QString& path)
{
    if (templateFileExists(path)) {
        d->templatePath = QFileInfo(path).absoluteFilePath();
        mergeTemplateOptions(d->options, readTemplateSettings(path));
    } else {
        d->templatePath.reset();
    }
    refreshControls();
}

void NewProjectDialog::updateOkButton()
{
    QString error;
    if (!d->shownMeshPath.isEmpty()) {
        const QFileInfo file(d->shownMeshPath);
        if (!isMeshFormatSupported(file))
            error = tr("Unsupported mesh file format. Supported formats are %1.").arg(supportedMeshFormatsText());
        else if (!file.isFile() || !file.isReadable())
            error = tr("The mesh file cannot be read: %1").arg(QDir::toNativeSeparators(d->shownMeshPath));
    }
    const bool scaleMissing = d->physicalSize->isCustomScaleMissing();
    if (error.isEmpty() && scaleMissing)
        error = tr("Enter a custom unit scale above 0 cm, or use the mesh file's internal unit scale.");
    d->formatErrorLabel->setText(error);
    d->formatErrorLabel->setVisible(!error.isEmpty());

    const bool usdValid = !d->usdSettings->isShown() || d->usdSettings->settingsValid();
    d->okButton->setEnabled(d->options.mesh_url.has_value() && !d->colorManagement->errorStatus() && usdValid
                            && !scaleMissing);
}

void NewProjectDialog::refreshControls()
{
    const MaterialResolutionLimits limits = materialResolutionLimits();
    // A remembered resolution the limits no longer offer falls to the nearest offered one.
    d->options.default_texture_resolution =
        std::clamp(d->options.default_texture_resolution.value_or(10), limits.minimum, limits.maximum);
    d->documentResolution->setCurrentIndex(d->documentResolution->findData(*d->options.default_texture_resolution));
    d->normalMapFormat->setCurrentIndex(d->normalMapFormat->findData(d->options.normal_map_format.value_or(0)));
    d->perFragBinormal->setChecked(d->options.tangent_space_mode.value_or(0) == 1);

    // Radio buttons first, so that checking the group box finds the right one.
    const int workflow = d->options.project_workflow.value_or(0);
    if (workflow == 1)
        d->useOneUdimPerTextureSet->setChecked(true);
    else if (workflow == 2)
        d->useUvTilesLayout->setChecked(true);
    d->useUvTiles->setChecked(workflow != 0);
    d->importCameras->setChecked(d->options.import_cameras.value_or(false));

    if (d->templatePath) {
        const int index = d->templatesList->findData(*d->templatePath);
        if (index < 0) {
            setTemplate(QString());
            return;
        }
        const QSignalBlocker blocker(d->templatesList);
        d->templatesList->setCurrentIndex(index);
    } else {
        d->templatesList->setCurrentIndex(0);
    }
    d->templatesList->setEnabled(d->templatesList->count() > 1);
}

void NewProjectDialog::on_templatesList_activated(int index)
{
    setTemplate(d->templatesList->itemData(index).toString());
}

void NewProjectDialog::on_meshSelect_pressed()
{
    const QString start = d->options.mesh_url ? d->options.mesh_url->path(QUrl::FullyDecoded) : QString();
    setMeshFile(openMeshFileDialog(this, start));
}

void NewProjectDialog::on_addMaps_pressed()
{
    const QStringList files =
        fileDialogFunctions().openFiles(this, tr("Import images"), importFilesLocation(), imageFileFilter());
    if (files.isEmpty())
        return;
    d->maps.setStringList(d->maps.stringList() + files);
    setImportFilesLocation(QFileInfo(files.first()).absolutePath());
}

void NewProjectDialog::on_clearMaps_pressed()
{
    d->maps.setStringList({});
}

void NewProjectDialog::on_documentResolution_currentIndexChanged(int index)
{
    if (index >= 0)
        d->options.default_texture_resolution = d->documentResolution->itemData(index).toInt();
}

void NewProjectDialog::on_normalMapFormat_currentIndexChanged(int index)
{
    if (index >= 0)
        d->options.normal_map_format = d->normalMapFormat->itemData(index).toInt();
}

void NewProjectDialog::on_perFragBinormalCheckBox_stateChanged(int state)
{
    d->options.tangent_space_mode = state == Qt::Checked ? 1 : 0;
}

void NewProjectDialog::setWorkflow(int workflow)
{
    if (d->options.project_workflow == workflow)
        return;
    d->options.project_workflow = workflow;
    emit dataChanged();
}

void NewProjectDialog::on_useUvTilesGroupBox_toggled(bool on)
{
    if (!on) {
        setWorkflow(0);
        return;
    }
    if (d->useUvTilesLayout->isChecked())
        setWorkflow(2);
    if (d->useOneUdimPerTextureSet->isChecked())
        setWorkflow(1);
}

void NewProjectDialog::on_useUVTilesRadioButton_toggled(bool checked)
{
    if (checked)
        setWorkflow(2);
}

void NewProjectDialog::on_useOneUdimPerTSRadioButton_toggled(bool checked)
{
    if (checked)
        setWorkflow(1);
}

void NewProjectDialog::on_importCamerasCheckBox_stateChanged(int state)
{
    d->options.import_cameras = state == Qt::Checked;
}

QString NewProjectDialog::commitSettings(KxCoreApplication_& application)
{
    QList<QUrl> mapUrls;
    for (const QString& path : d->maps.stringList())
        mapUrls << QUrl::fromLocalFile(path);
    d->options.mesh_map_urls = mapUrls;

    const QString templatePath = d->templatePath.value_or(QString());
    QSettings stored = preferences();
    stored.setValue(kNormalFormatKey, required(d->options.normal_map_format));
    stored.setValue(kTangentModeKey, required(d->options.tangent_space_mode));
    stored.setValue(kResolutionKey, required(d->options.default_texture_resolution));
    stored.setValue(kWorkflowKey, required(d->options.project_workflow));
    stored.setValue(kTemplateKey, templatePath);
    stored.setValue(kImportCamerasKey, required(d->options.import_cameras));

    d->options.color_management = d->colorManagement->configuration();
    stored.beginGroup(kColorManagementGroup);
    writeWorkflow(stored, *d->options.color_management);
    stored.endGroup();

    if (const std::optional<UsdImportSettings> usd = d->usdSettings->settings())
        d->options.usd_settings = *usd;

    application.setCreationSettings(d->options);
    return templatePath;
}

} // namespace Zdk
