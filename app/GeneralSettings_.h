#pragma once
// The "General" preferences page and the accessors through which the rest of
// the application reads the general options.
#include "app/AbstractSettings.h"
#include "zdkqt/Rgb.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileSystemWatcher;
class QGroupBox;
class QLabel;
class QSpinBox;
class QToolButton;

namespace Zdk {

class ColorButton;
class Slider;
class TempDirEntry;

class GeneralSettings_ : public AbstractSettings {
    Q_OBJECT
public:
    using AvailabilityCheck = std::function<bool()>;

    GeneralSettings_();
    ~GeneralSettings_() override;
    static GeneralSettings_* instance();

    QString title() const override;
    QString identifier() const override;
    QIcon icon() const override;
    QIcon warningIcon() const override;
    bool isValid() const override;
    void load(QSettings& settings) override;
    bool save(QSettings& settings) override;
    void apply(QSettings& settings) override;

    // Accessors: what the page shows, which after OK or Cancel is what is stored.
    bool isKeyboardHelperShown() const;
    bool isOrientationWidgetShown() const;
    bool showOnlySelectedMaterial() const;
    Rgb topBackgroundColor() const;
    Rgb bottomBackgroundColor() const;
    float rotationSpeed() const;
    float zoomSpeed() const;
    float wheelSpeed() const;
    float defaultUvScale() const;
    bool isSimpleLayerStack() const;
    bool isBakingGeometryCacheEnabled() const;
    bool isBakingLivePreviewEnabled() const;
    bool isGpuRayTracingEnabled() const;
    QString previewShaderUrl() const { return previewShaderUrl_; }
    QString previewsLocalCachePath() const { return previewsCacheFolder_; }
    QString previewsLocalCacheFolder() const { return previewsCacheFolder_; }
    unsigned previewsLocalCacheSize() const;
    QMap<quint64, bool> irayHardwareStates() const { return irayDevices_; }
    bool isAnalyticsEnabled() const;

    void setGpuRayTracingAvailabilityChecks(AvailabilityCheck optix, AvailabilityCheck directX);
    void setIrayHardware(const QMap<quint64, QString>& devices);
    void updateSvtHardwareAccelerationOption();
    void disablePreviewsCacheOptions();
    void setPrivacyOptionsVisible(bool visible);
    void setPreviewsLocalCachePath(const QString& path);
    void setPreviewShaderUrl(const QString& url);
    // Makes `entry` (or none) the temporary folder to use after the next OK.
    void setPendingTemporaryDirectory(std::unique_ptr<TempDirEntry> entry);
    static QString interfaceLanguage(QSettings& settings);

    // Page widgets by object name, for tests and the style sheet.
    QWidget* findPageWidget(const QString& objectName) const;

public slots:
    void onClearShaderRequested();
    void onIRayHardwareStateChanged(int state);
    void reloadLanguageList();

signals:
    void previewsLocalCacheSettingsChanged();
    void cameraSettingsChanged();
    void irayHardwareChanged();
    void backgroundColorChanged();
    void bakingLivePreviewChanged();
    void simpleLayerStackChanged();

protected:
    QWidget* createWidget() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Form;
    const Form& built() const;
    Rgb readBackgroundColor(QSettings& settings, const QString& key);
    void refreshTemporaryFolder();
    void refreshPreviewShader();
    void updateIrayHardwareCheckboxes();
    void chooseTemporaryFolder();
    void choosePreviewsFolder();
    bool gpuRayTracingAvailable() const;
    bool temporaryFolderChanging() const;

    std::unique_ptr<Form> form_;
    QString previewShaderUrl_;
    QMap<quint64, bool> irayDevices_;
    AvailabilityCheck optixAvailable_;
    AvailabilityCheck directXAvailable_;
    QString previewsCacheFolder_;
    std::unique_ptr<QFileSystemWatcher> translationsWatcher_;
    std::unique_ptr<TempDirEntry> pendingTempDir_;
    bool loadedOnce_ = false;
};

} // namespace Zdk
