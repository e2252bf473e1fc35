#include "kxapplicationstate/seams/ColorManagementSettings.h"

#include "colormanagement/WorkflowDefaults.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>

namespace Zdk {

ColorManagementSettings::ColorManagementSettings(QWidget* parent)
    : QWidget(parent)
    , kind_(new QComboBox(this))
    , configPath_(new QLineEdit(this))
    , workingSpace_(new QComboBox(this))
    , zub_(ColorManagementController::defaultZubSettings())
{
    setObjectName(QStringLiteral("ColorManagementSettings"));
    kind_->setObjectName(QStringLiteral("workflowValue"));
    configPath_->setObjectName(QStringLiteral("openColorIOConfigValue"));
    workingSpace_->setObjectName(QStringLiteral("workingColorSpaceValue"));
    kind_->addItems({tr("Legacy"), tr("OpenColorIO"), tr("Zub")});
    workingSpace_->addItems(ColorManagementController::zubWorkingColorSpaces());
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(tr("Mode"), kind_);
    layout->addRow(tr("OCIO configuration"), configPath_);
    layout->addRow(tr("Working color space"), workingSpace_);
    connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, &ColorManagementSettings::update);
    connect(configPath_, &QLineEdit::textChanged, this, &ColorManagementSettings::update);
    workingSpace_->setCurrentText(zub_.workingColorSpace);
    update();
}

void ColorManagementSettings::setConfiguration(const ColorManagementWorkflow& configuration)
{
    if (const auto* ocio = std::get_if<OCIOSettings>(&configuration)) {
        ocio_ = *ocio;
        configPath_->setText(ocio->colorConfigFilepath);
    }
    if (const auto* zub = std::get_if<ZubSettings>(&configuration)) {
        zub_ = *zub;
        // A working colour space no Zub engine accepts is offered as it is.
        if (workingSpace_->findText(zub->workingColorSpace) < 0)
            workingSpace_->addItem(zub->workingColorSpace);
        workingSpace_->setCurrentText(zub->workingColorSpace);
    }
    kind_->setCurrentIndex(int(configuration.index()));
    update();
}

ColorManagementWorkflow ColorManagementSettings::configuration() const
{
    switch (kind_->currentIndex()) {
    case 1: {
        OCIOSettings ocio = ocio_;
        ocio.colorConfigFilepath = configPath_->text();
        return ocio;
    }
    case 2: {
        ZubSettings zub = zub_;
        zub.workingColorSpace = workingSpace_->currentText();
        return zub;
    }
    default:
        return LegacySettings{};
    }
}

std::optional<QString> ColorManagementSettings::errorStatus() const
{
    return error_;
}

void ColorManagementSettings::update()
{
    configPath_->setEnabled(kind_->currentIndex() == 1);
    workingSpace_->setEnabled(kind_->currentIndex() == 2);
    std::optional<QString> error;
    if (kind_->currentIndex() == 1 && !QFileInfo(configPath_->text()).isFile())
        error = tr("The OCIO configuration file cannot be read.");
    if (kind_->currentIndex() == 2 && !ColorManagementController::isZubWorkingColorSpace(workingSpace_->currentText()))
        error = tr("The working color space is not one of Zub's.");
    if (error == error_)
        return;
    error_ = error;
    emit errorStatusChanged();
}

} // namespace Zdk
