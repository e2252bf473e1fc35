#include "kxapplicationstate/seams/ColorManagementSettings.h"

#include "paintdata/DataValueTypes.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/undo/DataEditController.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>

#include <cstdint>
#include <variant>

namespace Zdk {

namespace {
const QString kKindKey = QStringLiteral("kind");
const QString kWorkingSpaceKey = QStringLiteral("legacy_working_space");
const QString kConfigPathKey = QStringLiteral("ocio_config_path");
const QString kAutoDetectKey = QStringLiteral("ocio_autoDetectMethod");

// The document's colour-management workflows.
constexpr std::uint32_t kLegacyWorkflow = 0;
constexpr std::uint32_t kOcioWorkflow = 1;
// The document model has no member for it: kept as a user property.
const QString kLegacyWorkingSpaceProperty = QStringLiteral("colorManagementLegacyWorkingSpace");

void setWorkflow(const Object& document, std::uint32_t workflow, DataEditController& controller)
{
    if (document.getPrimitive("colorManagementWorkflow").asEnum().value != workflow)
        controller.setObjectPrimitive(document, QStringLiteral("colorManagementWorkflow"),
                                      Primitive(PaintData::EnumBase{workflow}));
}

void applyOcioConfiguration(const Object& document, const QString& path, DataEditController& controller)
{
    const PaintData::ByteArray bytes = path.toStdString();
    const Object current = document.getObject("colorManagementOCIO");
    if (current.isNull()) {
        const Object settings = document.context()->createObject("DataColorManagementOCIO");
        settings.setPrimitive("colorConfigFilepath", Primitive(bytes));
        controller.setObject(document, QStringLiteral("colorManagementOCIO"), settings);
    } else if (current.getPrimitive("colorConfigFilepath").asString() != bytes) {
        controller.setObjectPrimitive(current, QStringLiteral("colorConfigFilepath"), Primitive(bytes));
    }
}

} // namespace

ColorManagementSettings::ColorManagementSettings(QWidget* parent)
    : QWidget(parent)
    , kind_(new QComboBox(this))
    , workingSpace_(new QSpinBox(this))
    , configPath_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ColorManagementSettings"));
    kind_->addItems({tr("Default"), tr("Legacy"), tr("OpenColorIO")});
    workingSpace_->setRange(0, 16);
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(tr("Mode"), kind_);
    layout->addRow(tr("Working space"), workingSpace_);
    layout->addRow(tr("OCIO configuration"), configPath_);
    connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, &ColorManagementSettings::update);
    connect(configPath_, &QLineEdit::textChanged, this, &ColorManagementSettings::update);
    update();
}

void ColorManagementSettings::setConfiguration(const ColorManagementConfig& configuration)
{
    kind_->setCurrentIndex(int(configuration.index()));
    if (const auto* legacy = std::get_if<ColorManagementLegacy>(&configuration))
        workingSpace_->setValue(legacy->workingSpace);
    if (const auto* ocio = std::get_if<ColorManagementOcio>(&configuration))
        configPath_->setText(ocio->configPath);
    update();
}

ColorManagementConfig ColorManagementSettings::configuration() const
{
    switch (kind_->currentIndex()) {
    case 1:
        return ColorManagementLegacy{workingSpace_->value()};
    case 2:
        return ColorManagementOcio{configPath_->text()};
    default:
        return std::monostate{};
    }
}

std::optional<QString> ColorManagementSettings::errorStatus() const
{
    return error_;
}

void ColorManagementSettings::update()
{
    workingSpace_->setEnabled(kind_->currentIndex() == 1);
    configPath_->setEnabled(kind_->currentIndex() == 2);
    std::optional<QString> error;
    if (kind_->currentIndex() == 2 && !QFileInfo(configPath_->text()).isFile())
        error = tr("The OCIO configuration file cannot be read.");
    if (error == error_)
        return;
    error_ = error;
    emit errorStatusChanged();
}

void ColorManagementSettings::writeConfiguration(QSettings& settings, const ColorManagementConfig& configuration)
{
    settings.setValue(kKindKey, int(configuration.index()));
    if (const auto* legacy = std::get_if<ColorManagementLegacy>(&configuration))
        settings.setValue(kWorkingSpaceKey, legacy->workingSpace);
    if (const auto* ocio = std::get_if<ColorManagementOcio>(&configuration))
        settings.setValue(kConfigPathKey, ocio->configPath);
}

ColorManagementConfig ColorManagementSettings::readConfiguration(QSettings& settings)
{
    switch (settings.value(kKindKey, 0).toInt()) {
    case 1:
        return ColorManagementLegacy{settings.value(kWorkingSpaceKey, 0).toInt()};
    case 2:
        settings.value(kAutoDetectKey, 1);
        return ColorManagementOcio{settings.value(kConfigPathKey).toString()};
    default:
        return std::monostate{};
    }
}

std::optional<ColorManagementConfig> imposedColorManagementConfiguration()
{
    return std::nullopt;
}

ColorManagementConfig colorManagementSettingsOf(const Object& document)
{
    switch (document.getPrimitive("colorManagementWorkflow").asEnum().value) {
    case kLegacyWorkflow:
        return ColorManagementLegacy{document.userProperty(kLegacyWorkingSpaceProperty, 0).toInt()};
    case kOcioWorkflow: {
        const Object settings = document.getObject("colorManagementOCIO");
        if (settings.isNull())
            return ColorManagementOcio{};
        return ColorManagementOcio{QString::fromStdString(settings.getPrimitive("colorConfigFilepath").asString())};
    }
    default:
        return std::monostate{};
    }
}

void applyColorManagementSettings(const Object& document, const ColorManagementConfig& settings,
                                  DataEditController& controller)
{
    if (const auto* legacy = std::get_if<ColorManagementLegacy>(&settings)) {
        setWorkflow(document, kLegacyWorkflow, controller);
        if (document.userProperty(kLegacyWorkingSpaceProperty, 0).toInt() != legacy->workingSpace)
            controller.setUserProperty(document, kLegacyWorkingSpaceProperty, legacy->workingSpace);
    } else if (const auto* ocio = std::get_if<ColorManagementOcio>(&settings)) {
        setWorkflow(document, kOcioWorkflow, controller);
        applyOcioConfiguration(document, ocio->configPath, controller);
    }
}

} // namespace Zdk
