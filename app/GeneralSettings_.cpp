#include "app/GeneralSettings_.h"

#include "app/InterfaceLanguage.h"
#include "kxapplicationstate/OptionalServices.h"
#include "kxapplicationstate/RunTimeFeatures.h"
#include "app/seams/LogManager.h"
#include "app/seams/SharedWidgets.h"
#include "app/seams/SparseVirtualTexturing.h"
#include "zdkqt/ColorMath.h"
#include "zdkqt/FileOperations.h"
#include "zdkqt/TempDirManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <bit>
#include <initializer_list>
#include <utility>
#include <vector>
#include <cstdint>

namespace Zdk {

namespace {

GeneralSettings_* theGeneralSettings = nullptr;
constexpr float defaultBackground = std::bit_cast<float>(std::uint32_t(0x3E105D10)); // 0.14098

QString formText(const char* text)
{
    return QCoreApplication::translate("GeneralSettings", text);
}

QString elided(const QWidget* widget, const QString& text)
{
    return widget->fontMetrics().elidedText(text, Qt::ElideMiddle, qMax(widget->width() - 50, 10));
}

Rgb rgbOf(const ColorValue& value)
{
    return {value.r, value.g, value.b};
}

Rgb toLinear(const ColorValue& value)
{
    return {srgbToLinear(value.r), srgbToLinear(value.g), srgbToLinear(value.b)};
}

void markUnavailable(QWidget* widget)
{
    widget->setEnabled(false);
    widget->setToolTip(notAvailableInThisBuild());
}

} // namespace

struct GeneralSettings_::Form {
    QWidget* page = nullptr;
    QComboBox* language = nullptr;
    QCheckBox* showKeyboardHelper = nullptr;
    QCheckBox* showOrientationWidget = nullptr;
    ColorButton* topBackgroundColor = nullptr;
    ColorButton* bottomBackgroundColor = nullptr;
    QCheckBox* showOnlySelectedMat = nullptr;
    QComboBox* viewportScaling = nullptr;
    Slider* uvScale = nullptr;
    QCheckBox* simpleLayerStack = nullptr;
    Slider* rotationSpeed = nullptr;
    Slider* zoomSpeed = nullptr;
    QCheckBox* inverseZoom = nullptr;
    Slider* wheelSpeed = nullptr;
    QCheckBox* inverseWheelZoom = nullptr;
    QCheckBox* bakingGeometryCache = nullptr;
    QCheckBox* bakingLivePreview = nullptr;
    QCheckBox* gpuRayTracing = nullptr;
    QLabel* gpuRayTracingMessage = nullptr;
    QToolButton* previewsCachePath = nullptr;
    QToolButton* resetPreviewsCachePath = nullptr;
    QLabel* previewsCachePathLabel = nullptr;
    QLabel* previewsCacheSizeLabel = nullptr;
    QSpinBox* previewsCacheSize = nullptr;
    QLabel* shaderSelect = nullptr;
    QToolButton* clearShader = nullptr;
    QToolButton* tempDirPath = nullptr;
    QToolButton* resetTempDirPath = nullptr;
    QLabel* errorLabel = nullptr;
    QCheckBox* svtHardwareAccelerated = nullptr;
    QGroupBox* irayOptions = nullptr;
    QLabel* irayUnavailable = nullptr;
    QGroupBox* privacyOptions = nullptr;
    QCheckBox* analytics = nullptr;
};

GeneralSettings_::GeneralSettings_()
    : form_(std::make_unique<Form>())
    , translationsWatcher_(std::make_unique<QFileSystemWatcher>())
{
    translationsWatcher_->addPath(userTranslationsPath());
    connect(translationsWatcher_.get(), &QFileSystemWatcher::directoryChanged, this, &GeneralSettings_::reloadLanguageList);
    theGeneralSettings = this;
}

GeneralSettings_::~GeneralSettings_()
{
    if (theGeneralSettings == this)
        theGeneralSettings = nullptr;
}

GeneralSettings_* GeneralSettings_::instance()
{
    return theGeneralSettings;
}

QString GeneralSettings_::title() const { return tr("General"); }
QString GeneralSettings_::identifier() const { return QStringLiteral("General"); }
QIcon GeneralSettings_::icon() const { return QIcon(QStringLiteral("style:kxsettings/icons/general.svg")); }
QIcon GeneralSettings_::warningIcon() const { return QIcon(QStringLiteral("style:kxsettings/icons/general_warning.svg")); }

bool GeneralSettings_::isValid() const
{
    return !pendingTempDir_ || pendingTempDir_->isValid();
}

QString GeneralSettings_::interfaceLanguage(QSettings& settings)
{
    return settings.value(QStringLiteral("UI_LANGUAGE")).toString();
}

QWidget* GeneralSettings_::findPageWidget(const QString& objectName) const
{
    return form_->page != nullptr ? form_->page->findChild<QWidget*>(objectName) : nullptr;
}

QWidget* GeneralSettings_::createWidget()
{
    Form& f = *form_;
    f.page = new QWidget;
    f.page->setObjectName(QStringLiteral("generalSettings"));
    f.page->resize(589, 619);
    auto* outer = new QVBoxLayout(f.page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollArea(f.page);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* column = new QVBoxLayout(contents);
    column->setObjectName(QStringLiteral("verticalLayout_5"));
    column->setSpacing(10);
    scroll->setWidget(contents);

    auto group = [&](const char* name, const char* title) {
        auto* box = new QGroupBox(formText(title), contents);
        box->setObjectName(QString::fromLatin1(name));
        column->addWidget(box);
        return box;
    };
    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    auto label = [&](const char* text, QWidget* parent) {
        auto* result = new QLabel(formText(text), parent);
        result->setWordWrap(true);
        return result;
    };

    QGroupBox* interface = group("interfaceOptions", "Interface Options");
    auto* interfaceForm = new QFormLayout(interface);
    interfaceForm->setVerticalSpacing(10);
    f.language = named(new QComboBox(interface), "language");
    interfaceForm->addRow(label("Language", interface), f.language);
    f.showKeyboardHelper = named(new QCheckBox(interface), "showKeyboardHelper");
    interfaceForm->addRow(label("Show keyboard helper", interface), f.showKeyboardHelper);
    f.showOrientationWidget = named(new QCheckBox(interface), "showOrientationWidget");
    interfaceForm->addRow(label("Show world axes", interface), f.showOrientationWidget);
    auto* colours = new QHBoxLayout;
    colours->setSpacing(8);
    f.topBackgroundColor = named(new ColorButton(interface), "topBackgroundColor");
    f.bottomBackgroundColor = named(new ColorButton(interface), "bottomBackgroundColor");
    f.topBackgroundColor->setFixedSize(48, 16);
    f.bottomBackgroundColor->setFixedSize(48, 16);
    colours->addWidget(f.topBackgroundColor);
    colours->addWidget(f.bottomBackgroundColor);
    colours->addStretch(1);
    interfaceForm->addRow(label("Background color", interface), colours);
    f.showOnlySelectedMat = named(new QCheckBox(interface), "showOnlySelectedMat");
    interfaceForm->addRow(label("Only display the selected material when painting", interface), f.showOnlySelectedMat);
    f.viewportScaling = named(new QComboBox(interface), "viewport_scaling");
    QLabel* scalingLabel = named(label("Viewport Scaling", interface), "viewport_scaling_label");
    interfaceForm->addRow(scalingLabel, f.viewportScaling);

    QGroupBox* layerStack = group("layerStack", "Layer Stack Options");
    auto* layerColumn = new QVBoxLayout(layerStack);
    f.uvScale = named(new Slider(layerStack), "uvScale");
    f.uvScale->setProperty("min", 0.01);
    f.uvScale->setProperty("max", 128.0);
    f.uvScale->setProperty("exponent", 3.0);
    f.uvScale->setProperty("text", formText("Default UV scale for materials"));
    layerColumn->addWidget(f.uvScale);
    f.simpleLayerStack = named(new QCheckBox(formText("Use simplified thumbnails (improves performance)"), layerStack),
                               "simpleLayerStack");
    f.simpleLayerStack->setToolTip(formText(
        "Replaces thumbnails of paint layers and masks with icons and those of fill layers with spherical previews. "
        "This setting improves performance. It is necessary when using the UV Tile workflow and is automatically "
        "applied for such projects."));
    layerColumn->addWidget(f.simpleLayerStack);

    QGroupBox* camera = group("mouseOptions", "Camera Options");
    auto* cameraGrid = new QGridLayout(camera);
    cameraGrid->setVerticalSpacing(10);
    auto speedSlider = [&](const char* name, const char* text) {
        Slider* slider = named(new Slider(camera), name);
        slider->setProperty("min", 0.1);
        slider->setProperty("max", 10.0);
        slider->setProperty("text", formText(text));
        return slider;
    };
    f.rotationSpeed = speedSlider("rotationSpeed", "Rotation speed");
    f.zoomSpeed = speedSlider("zoomSpeed", "Zoom speed");
    f.wheelSpeed = speedSlider("wheelSpeed", "Wheel speed");
    f.inverseZoom = named(new QCheckBox(formText("Inverse direction"), camera), "inverseZoom");
    f.inverseWheelZoom = named(new QCheckBox(formText("Inverse direction"), camera), "inverseWheelZoom");
    cameraGrid->addWidget(f.rotationSpeed, 0, 0, 1, 2);
    cameraGrid->addWidget(f.zoomSpeed, 1, 0, 1, 2);
    cameraGrid->addWidget(f.inverseZoom, 1, 2);
    cameraGrid->addWidget(f.wheelSpeed, 2, 0, 1, 2);
    cameraGrid->addWidget(f.inverseWheelZoom, 2, 2);

    QGroupBox* baking = group("bakingOptions", "Baking Options");
    auto* bakingColumn = new QVBoxLayout(baking);
    f.bakingGeometryCache = named(new QCheckBox(formText("Save preprocessed scene files"), baking), "bakingGeometryCache");
    f.bakingLivePreview = named(new QCheckBox(formText("Enable live preview baking process"), baking), "bakingLivePreview");
    f.bakingLivePreview->setToolTip(formText(
        "Live preview baking lets you view the mesh maps in the 2D and 3D views while they're being generated."));
    f.gpuRayTracing = named(new QCheckBox(formText("Enable GPU raytracing"), baking), "gpuRayTracingCheckbox");
    auto* rayTracingFrame = named(new QFrame(baking), "gpuRayTracingOptions");
    auto* rayTracingLayout = new QVBoxLayout(rayTracingFrame);
    rayTracingLayout->setContentsMargins(0, 0, 0, 0);
    rayTracingLayout->addWidget(f.gpuRayTracing);
    f.gpuRayTracingMessage = named(new QLabel(formText("GPU raytracing not available for your hardware."), rayTracingFrame),
                                   "bakingGPURaytracingMessageNotAvailable");
    f.gpuRayTracingMessage->hide();
    rayTracingLayout->addWidget(f.gpuRayTracingMessage);
    bakingColumn->addWidget(f.bakingGeometryCache);
    bakingColumn->addWidget(f.bakingLivePreview);
    bakingColumn->addWidget(rayTracingFrame);

    QGroupBox* previews = group("previewOptions", "Preview Options");
    auto* previewsGrid = new QGridLayout(previews);
    previewsGrid->setVerticalSpacing(10);
    f.previewsCachePathLabel = named(label("Local cache directory", previews), "local_cache_path_label");
    f.previewsCachePath = named(new QToolButton(previews), "previews_local_cache_path");
    f.previewsCachePath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    f.resetPreviewsCachePath = named(new QToolButton(previews), "reset_previews_local_cache_path");
    f.resetPreviewsCachePath->setText(QStringLiteral("R"));
    f.resetPreviewsCachePath->setToolTip(formText("<html><head/><body><p>Reset to default</p></body></html>"));
    previewsGrid->addWidget(f.previewsCachePathLabel, 0, 0);
    previewsGrid->addWidget(f.previewsCachePath, 0, 1);
    previewsGrid->addWidget(f.resetPreviewsCachePath, 0, 2);
    f.previewsCacheSizeLabel = named(label("Local cache budget (in MB)", previews), "local_cache_size_label");
    f.previewsCacheSize = named(new QSpinBox(previews), "previews_local_cache_size");
    f.previewsCacheSize->setRange(0, 10000);
    f.previewsCacheSize->setSingleStep(100);
    previewsGrid->addWidget(f.previewsCacheSizeLabel, 1, 0);
    previewsGrid->addWidget(f.previewsCacheSize, 1, 1, 1, 2);
    f.shaderSelect = named(new QLabel(previews), "shaderSelect");
    f.shaderSelect->setFrameShape(QFrame::StyledPanel);
    f.shaderSelect->setFrameShadow(QFrame::Raised);
    f.clearShader = named(new QToolButton(previews), "clearShader");
    f.clearShader->setText(QStringLiteral("X"));
    connect(f.clearShader, &QToolButton::clicked, this, &GeneralSettings_::onClearShaderRequested);
    previewsGrid->addWidget(label("Material preview shader", previews), 2, 0);
    previewsGrid->addWidget(f.shaderSelect, 2, 1);
    previewsGrid->addWidget(f.clearShader, 2, 2);

    QGroupBox* temporary = group("temporaryFiles", "Temporary Files");
    auto* temporaryGrid = new QGridLayout(temporary);
    temporaryGrid->setVerticalSpacing(10);
    f.tempDirPath = named(new QToolButton(temporary), "temp_dir_path");
    f.tempDirPath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    f.resetTempDirPath = named(new QToolButton(temporary), "reset_temp_dir_path");
    f.resetTempDirPath->setText(QStringLiteral("R"));
    f.resetTempDirPath->setToolTip(formText("<html><head/><body><p>Reset to default</p></body></html>"));
    f.errorLabel = named(new QLabel(temporary), "error_label");
    f.errorLabel->setWordWrap(true);
    temporaryGrid->addWidget(label("Cache directory", temporary), 0, 0);
    temporaryGrid->addWidget(f.tempDirPath, 0, 1);
    temporaryGrid->addWidget(f.resetTempDirPath, 0, 2);
    temporaryGrid->addWidget(f.errorLabel, 1, 1, 1, 2);
    temporaryGrid->setColumnStretch(1, 1);

    QGroupBox* svt = group("svtOptions", "Sparse Virtual Texture");
    auto* svtColumn = new QVBoxLayout(svt);
    svtColumn->setSpacing(10);
    f.svtHardwareAccelerated = named(new QCheckBox(formText("Hardware support acceleration"), svt), "svtHardwareAccelerated");
    svtColumn->addWidget(f.svtHardwareAccelerated);

    f.irayOptions = group("irayOptions", "Iray Hardware");
    auto* irayColumn = new QVBoxLayout(f.irayOptions);
    f.irayUnavailable = named(new QLabel(f.irayOptions), "iray_unavailable_error");
    f.irayUnavailable->setTextFormat(Qt::RichText);
    f.irayUnavailable->setText(QStringLiteral("<span style=\"color:#e15659;\">%1</span>")
                                   .arg(formText("Unable to start Iray renderer on your system.")));
    irayColumn->addWidget(f.irayUnavailable);

    f.privacyOptions = group("privacyOptions", "Privacy");
    auto* privacyColumn = new QVBoxLayout(f.privacyOptions);
    f.analytics = named(new QCheckBox(formText("Automatically send usage statistics"), f.privacyOptions), "analytics");
    privacyColumn->addWidget(f.analytics);
    column->addStretch(1);

    reloadLanguageList();
    f.topBackgroundColor->setColorDialogTitle(tr("Top color"));
    f.bottomBackgroundColor->setColorDialogTitle(tr("Bottom color"));
    connect(f.previewsCachePath, &QToolButton::released, this, &GeneralSettings_::choosePreviewsFolder);
    connect(f.resetPreviewsCachePath, &QToolButton::released, this, [this] { setPreviewsLocalCachePath(QString()); });
    connect(f.tempDirPath, &QToolButton::released, this, &GeneralSettings_::chooseTemporaryFolder);
    connect(f.resetTempDirPath, &QToolButton::released, this,
            [this] { setPendingTemporaryDirectory(makeDefaultTempDirEntry()); });
    refreshTemporaryFolder();
    if (!optixAvailable_ && !directXAvailable_) {
        // No back end to ask: nothing is known of the hardware.
        markUnavailable(f.gpuRayTracing);
        f.gpuRayTracingMessage->setText(
            QStringLiteral("<i>%1</i>").arg(tr("GPU raytracing is not available in this build: it has no OptiX or "
                                                "DirectX Raytracing back end.")));
        f.gpuRayTracingMessage->show();
    } else if (!gpuRayTracingAvailable()) {
        f.gpuRayTracing->setEnabled(false);
        f.gpuRayTracing->setToolTip(tr("This option is not available for your computer"));
        f.gpuRayTracingMessage->setText(QStringLiteral("<i>%1</i>").arg(f.gpuRayTracingMessage->text()));
        f.gpuRayTracingMessage->show();
    } else {
        f.gpuRayTracing->setEnabled(true);
    }
    connect(f.topBackgroundColor, &ColorButton::valueChanged, this, &GeneralSettings_::backgroundColorChanged);
    connect(f.bottomBackgroundColor, &ColorButton::valueChanged, this, &GeneralSettings_::backgroundColorChanged);
    f.previewsCachePath->installEventFilter(this);
    f.tempDirPath->installEventFilter(this);
    f.viewportScaling->addItem(tr("Auto"), 0);
    f.viewportScaling->addItem(tr("None"), 1);
    const QString scalingTip = tr("Lower the resolution at which the viewport is computed for improved performances. The "
                                  "result is then upscaled to fill the viewport. 'Auto' lets %1 automatically lower the "
                                  "resolution by 2 on high-DPI displays.")
                                   .arg(QStringLiteral("Mattra 3D Tintor"));
    f.viewportScaling->setToolTip(scalingTip);
    scalingLabel->setToolTip(scalingTip);
    connect(f.viewportScaling, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const int factor = form_->viewportScaling->itemData(index).toInt();
        setViewportResolutionDivisor(factor != 0 ? std::optional<int>(factor) : std::nullopt);
    });
    refreshPreviewShader();
    // Options whose reader is not part of this build are kept and stored, but
    // shown disabled until their subsystem lands and fills its slot.
    const std::pair<OptionalService, std::vector<QWidget*>> readers[] = {
        {OptionalService::ViewportAids, {f.showKeyboardHelper}},
        {OptionalService::PaintViewer,
         {f.showOrientationWidget, f.topBackgroundColor, f.bottomBackgroundColor, f.showOnlySelectedMat,
          f.viewportScaling, f.rotationSpeed, f.zoomSpeed, f.inverseZoom, f.wheelSpeed, f.inverseWheelZoom,
          f.bakingLivePreview}},
        {OptionalService::LayerStack, {f.uvScale}},
        {OptionalService::LayerPreviews, {f.simpleLayerStack, f.shaderSelect, f.clearShader}},
        {OptionalService::PreviewsCache, {f.previewsCachePath, f.resetPreviewsCachePath, f.previewsCacheSize}},
        {OptionalService::Baking, {f.bakingGeometryCache}},
        {OptionalService::UsageAnalytics, {f.analytics}},
    };
    for (const auto& [service, widgets] : readers)
        if (!isOptionalServiceAvailable(service))
            for (QWidget* widget : widgets)
                markUnavailable(widget);
    if (!isOptionalServiceAvailable(OptionalService::IrayRenderer))
        f.irayUnavailable->setText(QStringLiteral("<i>%1</i>").arg(tr("The Iray renderer is %1.").arg(notAvailableInThisBuild())));
    updateSvtHardwareAccelerationOption();
    return f.page;
}

bool GeneralSettings_::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == form_->previewsCachePath) {
            form_->previewsCachePath->setToolTip(previewsCacheFolder_);
            form_->previewsCachePath->setText(elided(form_->previewsCachePath, previewsCacheFolder_));
        } else if (watched == form_->tempDirPath) {
            refreshTemporaryFolder();
        }
    }
    return AbstractSettings::eventFilter(watched, event);
}

void GeneralSettings_::reloadLanguageList()
{
    QComboBox* combo = form_->language;
    if (combo == nullptr)
        return;
    const QVariant current = combo->currentData();
    combo->clear();
    for (const QString& code : availableLanguages())
        combo->addItem(QIcon(), languageDisplayName(code), code);
    int index = combo->findData(current);
    if (index < 0)
        index = combo->findData(QString());
    combo->setCurrentIndex(index);
}

bool GeneralSettings_::gpuRayTracingAvailable() const
{
    const bool optix = optixAvailable_ ? optixAvailable_() : false;
    const bool directX = directXAvailable_ ? directXAvailable_() : false;
    return optix || directX;
}

void GeneralSettings_::setGpuRayTracingAvailabilityChecks(AvailabilityCheck optix, AvailabilityCheck directX)
{
    optixAvailable_ = std::move(optix);
    directXAvailable_ = std::move(directX);
}

Rgb GeneralSettings_::readBackgroundColor(QSettings& settings, const QString& key)
{
    const QVariant stored = settings.value(key);
    if (stored.canConvert<Rgb>() && stored.userType() == qMetaTypeId<Rgb>())
        return stored.value<Rgb>();
    const QString olderKey = key.left(key.size() - 5);
    const QVariant older = settings.value(olderKey);
    if (older.userType() == qMetaTypeId<Rgb>()) {
        const Rgb linear = older.value<Rgb>();
        const Rgb converted{linearToSrgb(linear.red), linearToSrgb(linear.green), linearToSrgb(linear.blue)};
        settings.remove(olderKey);
        settings.setValue(key, QVariant::fromValue(converted));
        return converted;
    }
    return {defaultBackground, defaultBackground, defaultBackground};
}

void GeneralSettings_::load(QSettings& settings)
{
    Form& f = *form_;
    if (f.page == nullptr)
        widget();
    f.showKeyboardHelper->setChecked(settings.value(QStringLiteral("KEYBOARD_HELPER"), true).toBool());
    f.showOrientationWidget->setChecked(settings.value(QStringLiteral("ORIENTATION_WIDGET"), true).toBool());
    f.showOnlySelectedMat->setChecked(settings.value(QStringLiteral("SHOW_ONLY_SELECTED_MAT"), false).toBool());
    f.rotationSpeed->setValue(settings.value(QStringLiteral("ROTATION_SPEED"), 2.0).toDouble());
    f.zoomSpeed->setValue(settings.value(QStringLiteral("ZOOM_SPEED"), 1.0).toDouble());
    f.wheelSpeed->setValue(settings.value(QStringLiteral("WHEEL_SPEED"), 1.0).toDouble());
    f.inverseZoom->setChecked(settings.value(QStringLiteral("INVERSE_ZOOM"), false).toBool());
    f.inverseWheelZoom->setChecked(settings.value(QStringLiteral("INVERSE_WHEEL"), false).toBool());
    f.uvScale->setValue(settings.value(QStringLiteral("UV_SCALE"), 1.0).toDouble());
    f.simpleLayerStack->setChecked(settings.value(QStringLiteral("SIMPLE_LAYER_STACK"), false).toBool());
    for (auto [button, key] : {std::pair{f.topBackgroundColor, "TOP_BACKGROUND_COLOR_sRGB"},
                               std::pair{f.bottomBackgroundColor, "BOTTOM_BACKGROUND_COLOR_sRGB"}}) {
        const Rgb colour = readBackgroundColor(settings, QString::fromLatin1(key));
        button->setValue({colour.red, colour.green, colour.blue, 1});
    }
    const int language = f.language->findText(languageDisplayName(settings.value(QStringLiteral("UI_LANGUAGE")).toString()));
    if (language >= 0)
        f.language->setCurrentIndex(language);
    f.analytics->setChecked(settings.value(QStringLiteral("ANALYTICS_STATE"), true).toBool());
    f.bakingGeometryCache->setChecked(settings.value(QStringLiteral("BAKING_GEOMETRY_CACHE"), true).toBool());
    f.bakingLivePreview->setChecked(settings.value(QStringLiteral("BAKING_LIVE_PREVIEW"), true).toBool());
    f.gpuRayTracing->setChecked(gpuRayTracingAvailable()
                                && settings.value(QStringLiteral("BAKING_GPU_RAYTRACING_KEY"), true).toBool());
    previewShaderUrl_ = settings.value(QStringLiteral("PREVIEW_SHADER_URL")).toString();
    refreshPreviewShader();
    const QVariantMap iray = settings.value(QStringLiteral("IRAY_HARDWARE")).toMap();
    for (auto it = iray.begin(); it != iray.end(); ++it) {
        bool ok = false;
        const quint64 id = it.key().toULongLong(&ok);
        if (ok)
            irayDevices_.insert(id, it.value().toBool());
    }
    for (QCheckBox* box : f.irayOptions->findChildren<QCheckBox*>())
        box->setChecked(irayDevices_.value(box->property("hardwareID").toULongLong(), false));
    updateIrayHardwareCheckboxes();
    emit irayHardwareChanged();
    if (loadedOnce_)
        updateSvtHardwareAccelerationOption();
    f.previewsCacheSize->setValue(settings.value(QStringLiteral("PREVIEWS_LOCAL_CACHE_SIZE"), 500u).toInt());
    setPreviewsLocalCachePath(settings.value(QStringLiteral("PREVIEWS_LOCAL_CACHE_PATH")).toString());
    setPendingTemporaryDirectory(nullptr);
    const int downscale = settings.value(QStringLiteral("VIEWPORT_DOWNSCALE"), 0).toInt();
    setViewportResolutionDivisor(downscale != 0 ? std::optional<int>(downscale) : std::nullopt);
    f.viewportScaling->setCurrentIndex(f.viewportScaling->findData(downscale));
    loadedOnce_ = true;
}

bool GeneralSettings_::temporaryFolderChanging() const
{
    if (!pendingTempDir_ || !pendingTempDir_->isValid())
        return false;
    TempDirManager_* manager = TempDirManager_::instance();
    const TempDirEntry* current = manager != nullptr ? manager->currentEntry() : nullptr;
    return current == nullptr || current->root() != pendingTempDir_->root();
}

bool GeneralSettings_::save(QSettings& settings)
{
    Form& f = *form_;
    const QVariant currentLanguage = f.language->currentData();
    bool noRestart = settings.value(QStringLiteral("UI_LANGUAGE"), currentLanguage).toString() == currentLanguage.toString();
    noRestart = noRestart && settings.value(QStringLiteral("PREVIEW_SHADER_URL"), previewShaderUrl_).toString() == previewShaderUrl_;
    noRestart = noRestart && isSvtHardwareAccelerationEnabled(readSvtHardwareAccelerationState())
                                 == f.svtHardwareAccelerated->isChecked();
    const bool folderChanging = temporaryFolderChanging();
    noRestart = noRestart && !folderChanging;

    settings.setValue(QStringLiteral("KEYBOARD_HELPER"), f.showKeyboardHelper->isChecked());
    settings.setValue(QStringLiteral("ORIENTATION_WIDGET"), f.showOrientationWidget->isChecked());
    settings.setValue(QStringLiteral("SHOW_ONLY_SELECTED_MAT"), f.showOnlySelectedMat->isChecked());
    const QVariant storedSimple = settings.value(QStringLiteral("SIMPLE_LAYER_STACK"));
    const bool simpleChanged = !storedSimple.isValid() || storedSimple.toBool() != f.simpleLayerStack->isChecked();
    settings.setValue(QStringLiteral("SIMPLE_LAYER_STACK"), f.simpleLayerStack->isChecked());
    const float rotation = float(f.rotationSpeed->value());
    const float zoom = float(f.zoomSpeed->value());
    const float wheel = float(f.wheelSpeed->value());
    const bool cameraChanged = settings.value(QStringLiteral("ROTATION_SPEED"), 0).toFloat() != rotation
                            || settings.value(QStringLiteral("ZOOM_SPEED"), 0).toFloat() != zoom
                            || settings.value(QStringLiteral("WHEEL_SPEED"), 0).toFloat() != wheel
                            || settings.value(QStringLiteral("INVERSE_ZOOM"), false).toBool() != f.inverseZoom->isChecked()
                            || settings.value(QStringLiteral("INVERSE_WHEEL"), false).toBool() != f.inverseWheelZoom->isChecked();
    settings.setValue(QStringLiteral("ROTATION_SPEED"), double(rotation));
    settings.setValue(QStringLiteral("ZOOM_SPEED"), double(zoom));
    settings.setValue(QStringLiteral("WHEEL_SPEED"), double(wheel));
    settings.setValue(QStringLiteral("INVERSE_ZOOM"), f.inverseZoom->isChecked());
    settings.setValue(QStringLiteral("INVERSE_WHEEL"), f.inverseWheelZoom->isChecked());
    settings.setValue(QStringLiteral("UV_SCALE"), double(float(f.uvScale->value())));
    settings.setValue(QStringLiteral("UI_LANGUAGE"), currentLanguage.toString());
    settings.setValue(QStringLiteral("TOP_BACKGROUND_COLOR_sRGB"), QVariant::fromValue(rgbOf(f.topBackgroundColor->value())));
    settings.setValue(QStringLiteral("BOTTOM_BACKGROUND_COLOR_sRGB"),
                      QVariant::fromValue(rgbOf(f.bottomBackgroundColor->value())));
    settings.setValue(QStringLiteral("ANALYTICS_STATE"), f.analytics->isChecked());
    settings.setValue(QStringLiteral("BAKING_GEOMETRY_CACHE"), f.bakingGeometryCache->isChecked());
    const bool liveChanged = settings.value(QStringLiteral("BAKING_LIVE_PREVIEW"), true).toBool()
                          != f.bakingLivePreview->isChecked();
    settings.setValue(QStringLiteral("BAKING_LIVE_PREVIEW"), f.bakingLivePreview->isChecked());
    settings.setValue(QStringLiteral("BAKING_GPU_RAYTRACING_KEY"), f.gpuRayTracing->isChecked());
    settings.setValue(QStringLiteral("PREVIEW_SHADER_URL"), previewShaderUrl_);
    QVariantMap iray;
    for (auto it = irayDevices_.begin(); it != irayDevices_.end(); ++it)
        iray.insert(QString::number(it.key()), it.value());
    settings.setValue(QStringLiteral("IRAY_HARDWARE"), iray);
    emit irayHardwareChanged();
    setSvtHardwareAcceleration(f.svtHardwareAccelerated->isChecked());
    if (cameraChanged)
        emit cameraSettingsChanged();
    if (liveChanged)
        emit bakingLivePreviewChanged();
    if (simpleChanged)
        emit simpleLayerStackChanged();
    const unsigned size = previewsLocalCacheSize();
    if (settings.value(QStringLiteral("PREVIEWS_LOCAL_CACHE_SIZE")) != QVariant(size)
        || settings.value(QStringLiteral("PREVIEWS_LOCAL_CACHE_PATH")).toString() != previewsCacheFolder_
        || !settings.contains(QStringLiteral("PREVIEWS_LOCAL_CACHE_PATH"))) {
        settings.setValue(QStringLiteral("PREVIEWS_LOCAL_CACHE_SIZE"), size);
        settings.setValue(QStringLiteral("PREVIEWS_LOCAL_CACHE_PATH"), previewsCacheFolder_);
        emit previewsLocalCacheSettingsChanged();
    }
    if (folderChanging && TempDirManager_::instance() != nullptr)
        TempDirManager_::instance()->setTempDir(std::move(pendingTempDir_));
    pendingTempDir_.reset();
    refreshTemporaryFolder();
    const std::optional<int> downscale = viewportResolutionDivisor();
    settings.setValue(QStringLiteral("VIEWPORT_DOWNSCALE"), downscale.value_or(0));
    return noRestart;
}

void GeneralSettings_::apply(QSettings&)
{
    // The usage event of these options belongs to usage analytics, which is
    // not part of this build.
}

void GeneralSettings_::setPendingTemporaryDirectory(std::unique_ptr<TempDirEntry> entry)
{
    pendingTempDir_ = std::move(entry);
    refreshTemporaryFolder();
    emit validStateChanged();
}

void GeneralSettings_::refreshTemporaryFolder()
{
    Form& f = *form_;
    if (f.tempDirPath == nullptr)
        return;
    const bool overridden = TempDirManager_::isTempLocationOverridden();
    f.tempDirPath->setEnabled(!overridden);
    f.resetTempDirPath->setEnabled(!overridden);
    TempDirManager_* manager = TempDirManager_::instance();
    const TempDirEntry* current = manager != nullptr ? manager->currentEntry() : nullptr;
    const QString currentRoot = current != nullptr ? current->root().absolutePath() : QString();
    QString path;
    QString error;
    if (pendingTempDir_) {
        path = pendingTempDir_->root().absolutePath();
        if (!pendingTempDir_->isValid())
            error = tr("The selected path isn't valid. Please select another one.");
    } else if (const QString configured = TempDirManager_::currentTempRoot(); !configured.isEmpty()) {
        path = configured;
        if (QDir(configured) != QDir(currentRoot))
            error = tr("The current path isn't valid. Please select another one. (fallback on '%1')").arg(currentRoot);
    } else {
        path = currentRoot;
    }
    f.tempDirPath->setText(elided(f.tempDirPath, path));
    f.tempDirPath->setToolTip(overridden ? tr("%1 (overriden by the %2 environment variable)")
                                               .arg(path, TempDirManager_::tempLocationEnvironmentVariable())
                                         : path);
    f.errorLabel->setText(error);
    f.errorLabel->setVisible(!error.isEmpty());
}

void GeneralSettings_::chooseTemporaryFolder()
{
    const QString shown = pendingTempDir_ ? pendingTempDir_->root().absolutePath() : form_->tempDirPath->toolTip();
    const QString folder = QFileDialog::getExistingDirectory(form_->tempDirPath, tr("Temporary directory"), shown,
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isNull())
        return;
    setPendingTemporaryDirectory(makeTempDirEntry(QDir(folder)));
}

void GeneralSettings_::setPreviewsLocalCachePath(const QString& path)
{
    previewsCacheFolder_ = path.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/previews")
                               : path;
    if (form_->previewsCachePath != nullptr) {
        form_->previewsCachePath->setToolTip(previewsCacheFolder_);
        form_->previewsCachePath->setText(elided(form_->previewsCachePath, previewsCacheFolder_));
    }
}

void GeneralSettings_::choosePreviewsFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(form_->previewsCachePath, tr("Previews cache directory"),
                                                             previewsCacheFolder_,
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isNull())
        return;
    const QString candidate = folder.endsWith(QStringLiteral("/previews")) ? folder : folder + QStringLiteral("/previews");
    if (QDir(candidate).mkpath(QStringLiteral(".")) && isWritablePath(candidate))
        setPreviewsLocalCachePath(candidate);
    else
        logError(QStringLiteral("General Settings"), tr("Selected previews cache directory is not writable (%1)").arg(candidate));
}

void GeneralSettings_::setPreviewShaderUrl(const QString& url)
{
    previewShaderUrl_ = url;
    refreshPreviewShader();
}

void GeneralSettings_::onClearShaderRequested()
{
    setPreviewShaderUrl(QString());
}

void GeneralSettings_::refreshPreviewShader()
{
    if (form_->shaderSelect == nullptr)
        return;
    form_->shaderSelect->setText(previewShaderUrl_.isEmpty() ? tr("(default)")
                                                             : QFileInfo(QUrl(previewShaderUrl_).path()).baseName());
    form_->shaderSelect->setToolTip(tr("Select a preview shader"));
    form_->clearShader->setVisible(!previewShaderUrl_.isEmpty());
}

void GeneralSettings_::setIrayHardware(const QMap<quint64, QString>& devices)
{
    if (form_->page == nullptr)
        widget();
    if (!devices.isEmpty())
        form_->irayUnavailable->hide();
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        auto* box = new QCheckBox(it.value(), form_->irayOptions);
        box->setObjectName(QStringLiteral("iray_hardware_%1").arg(it.key()));
        box->setProperty("hardwareID", QVariant::fromValue<quint64>(it.key()));
        box->setChecked(irayDevices_.value(it.key(), true));
        irayDevices_.insert(it.key(), box->isChecked());
        connect(box, &QCheckBox::stateChanged, this, &GeneralSettings_::onIRayHardwareStateChanged);
        form_->irayOptions->layout()->addWidget(box);
    }
    updateIrayHardwareCheckboxes();
}

void GeneralSettings_::onIRayHardwareStateChanged(int)
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (box == nullptr)
        return;
    irayDevices_.insert(box->property("hardwareID").toULongLong(), box->isChecked());
    updateIrayHardwareCheckboxes();
}

void GeneralSettings_::updateIrayHardwareCheckboxes()
{
    const QList<QCheckBox*> boxes = form_->irayOptions->findChildren<QCheckBox*>();
    QList<QCheckBox*> checked;
    for (QCheckBox* box : boxes)
        if (box->isChecked())
            checked << box;
    for (QCheckBox* box : boxes)
        box->setEnabled(checked.size() != 1 || box != checked.first());
}

void GeneralSettings_::updateSvtHardwareAccelerationOption()
{
    QCheckBox* box = form_->svtHardwareAccelerated;
    if (box == nullptr)
        return;
    if (!isOptionalServiceAvailable(OptionalService::SparseVirtualTexturing)) {
        // Without the virtual texture pool there is no hardware to ask about.
        markUnavailable(box);
        box->setChecked(false);
        return;
    }
    const SvtHardwareAccelerationState state = readSvtHardwareAccelerationState();
    QString tip;
    bool enabled = false;
    bool checked = false;
    if (const auto* unsupported = std::get_if<SvtUnsupported>(&state.support)) {
        static const char* const reasons[] = {
            QT_TR_NOOP("This option cannot be enabled because the current OS doesn't expose it."),
            QT_TR_NOOP("This option cannot be enabled because the current GPU vendor doesn't support it."),
            QT_TR_NOOP("This option cannot be enabled because the current GPU device doesn't support it.")};
        if (unsupported->reason >= 0 && unsupported->reason <= 2)
            tip = tr(reasons[unsupported->reason]);
    } else if (state.environment) {
        tip = tr("This setting cannot be changed because the environment variable %1 is currently overriding it.")
                  .arg(QString::fromLatin1(svtHardwareAccelerationVariableName()));
        checked = *state.environment;
    } else if (const auto* issue = std::get_if<SvtDriverIssue>(&state.support)) {
        if (issue->reason == 0)
            tip = tr("This option cannot be enabled because your graphical drivers doesn't fully support this feature. "
                     "Please update them.");
        else if (issue->reason == 1)
            tip = tr("This option cannot be enabled because the graphical drivers for your hardware has known issues.");
    } else {
        enabled = true;
        checked = state.stored.value_or(true);
    }
    box->setToolTip(tip);
    box->setEnabled(enabled);
    box->setChecked(checked);
}

void GeneralSettings_::disablePreviewsCacheOptions()
{
    for (QWidget* w : std::initializer_list<QWidget*>{form_->previewsCachePathLabel, form_->previewsCacheSizeLabel,
                                                      form_->resetPreviewsCachePath, form_->previewsCachePath,
                                                      form_->previewsCacheSize})
        if (w != nullptr)
            w->setEnabled(false);
}

void GeneralSettings_::setPrivacyOptionsVisible(bool visible)
{
    if (form_->privacyOptions != nullptr) {
        form_->analytics->setVisible(visible);
        form_->privacyOptions->setVisible(visible);
    }
}

const GeneralSettings_::Form& GeneralSettings_::built() const
{
    // Accessors may be asked before the dialog builds the page.
    if (form_->page == nullptr)
        const_cast<GeneralSettings_*>(this)->widget();
    return *form_;
}

bool GeneralSettings_::isKeyboardHelperShown() const { return built().showKeyboardHelper->isChecked(); }
bool GeneralSettings_::isOrientationWidgetShown() const { return built().showOrientationWidget->isChecked(); }
bool GeneralSettings_::showOnlySelectedMaterial() const { return built().showOnlySelectedMat->isChecked(); }
Rgb GeneralSettings_::topBackgroundColor() const { return toLinear(built().topBackgroundColor->value()); }
Rgb GeneralSettings_::bottomBackgroundColor() const { return toLinear(built().bottomBackgroundColor->value()); }
float GeneralSettings_::rotationSpeed() const { return float(built().rotationSpeed->value()); }
float GeneralSettings_::zoomSpeed() const
{
    const float speed = float(built().zoomSpeed->value());
    return built().inverseZoom->isChecked() ? speed : -speed;
}
float GeneralSettings_::wheelSpeed() const
{
    const float speed = float(built().wheelSpeed->value());
    return built().inverseWheelZoom->isChecked() ? speed : -speed;
}
float GeneralSettings_::defaultUvScale() const { return float(built().uvScale->value()); }
bool GeneralSettings_::isSimpleLayerStack() const { return built().simpleLayerStack->isChecked(); }
bool GeneralSettings_::isBakingGeometryCacheEnabled() const { return built().bakingGeometryCache->isChecked(); }
bool GeneralSettings_::isBakingLivePreviewEnabled() const { return built().bakingLivePreview->isChecked(); }
bool GeneralSettings_::isGpuRayTracingEnabled() const { return built().gpuRayTracing->isChecked(); }
unsigned GeneralSettings_::previewsLocalCacheSize() const
{
    return unsigned(qBound(0, built().previewsCacheSize->value(), 10000));
}
bool GeneralSettings_::isAnalyticsEnabled() const { return built().analytics->isChecked(); }

} // namespace Zdk
