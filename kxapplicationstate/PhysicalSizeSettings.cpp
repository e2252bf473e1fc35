#include "kxapplicationstate/PhysicalSizeSettings.h"

#include "kxapplicationstate/seams/SharedWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cmath>

namespace Zdk {

namespace {
constexpr double kMaximumScale = 1000000.0;
}

class PhysicalSizeSettings::Impl_ {
public:
    QRadioButton* useMeshInternalUnit = nullptr;
    QRadioButton* useCustomUnit = nullptr;
    QLineEdit* customUnitValue = nullptr;
    QCheckBox* physicalSizeDefault = nullptr;
};

PhysicalSizeSettings::PhysicalSizeSettings(QWidget* parent)
    : QFrame(parent)
    , d(std::make_unique<Impl_>())
{
    setObjectName(QStringLiteral("PhysicalSizeSettings"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(8);
    grid->setContentsMargins(0, 8, 0, 0);

    d->useMeshInternalUnit = new QRadioButton(tr("Use mesh file's internal unit scale (recommended)"), this);
    d->useMeshInternalUnit->setObjectName(QStringLiteral("useMeshInternalUnit"));
    d->useMeshInternalUnit->setChecked(true);
    grid->addWidget(d->useMeshInternalUnit, 0, 0);
    grid->addWidget(new InfoLabel(tr("If the mesh was created using the correct measurements, this option is "
                                     "recommended. If the mesh file does not specify a unit scale (for example "
                                     ".obj), centimeters are used by default."),
                                  this),
                    0, 1);

    d->useCustomUnit = new QRadioButton(tr("Custom unit scale"), this);
    d->useCustomUnit->setObjectName(QStringLiteral("useCustomUnit"));
    grid->addWidget(d->useCustomUnit, 1, 0);
    grid->addWidget(new InfoLabel(tr("In case the mesh was not created using the correct measurements, you can "
                                     "choose to specify a custom unit scale, expressed in centimeters."),
                                  this),
                    1, 1);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(22, 0, 0, 0);
    row->addWidget(new QLabel(tr("1 unit = "), this));
    d->customUnitValue = new QLineEdit(this);
    d->customUnitValue->setObjectName(QStringLiteral("customUnitValue"));
    d->customUnitValue->setFixedWidth(60);
    d->customUnitValue->setEnabled(false);
    d->customUnitValue->setValidator(new DoubleRangeValidator(0.0, kMaximumScale, 3, d->customUnitValue));
    row->addWidget(d->customUnitValue);
    row->addWidget(new QLabel(tr("cm"), this));
    row->addStretch(1);
    grid->addLayout(row, 2, 0);

    d->physicalSizeDefault =
        new QCheckBox(tr("Switch fill layer scaling to Physical size when assigning materials"), this);
    d->physicalSizeDefault->setObjectName(QStringLiteral("physicalSizeDefault"));
    grid->addWidget(d->physicalSizeDefault, 3, 0);
    grid->addWidget(new InfoLabel(tr("When enabled, fill layers and effects will automatically switch the scale "
                                     "method to Physical size when assigning a material with such a property."),
                                  this),
                    3, 1);

    // Grouping by parent keeps the two buttons exclusive.
    connect(d->useCustomUnit, &QRadioButton::toggled, this, [this](bool checked) {
        d->customUnitValue->setEnabled(checked);
        emit meshUnitScaleChanged(unitScale());
    });
    connect(d->customUnitValue, &QLineEdit::textChanged, this, [this] { emit meshUnitScaleChanged(unitScale()); });
    connect(d->physicalSizeDefault, &QCheckBox::toggled, this,
            &PhysicalSizeSettings::physicalSizeDefaultWhenCreatingLayerChanged);
}

PhysicalSizeSettings::~PhysicalSizeSettings() = default;

float PhysicalSizeSettings::unitScale() const
{
    if (!d->useCustomUnit->isChecked())
        return 0.0f;
    bool ok = false;
    const float value = d->customUnitValue->text().toFloat(&ok);
    return ok ? value : 0.0f;
}

void PhysicalSizeSettings::setMeshUnitScale(float scale)
{
    const float rounded = std::round(1000.0f * scale) / 1000.0f;
    // A NaN fails both comparisons and falls back to the mesh file's scale.
    const bool custom = rounded != 0.0f && rounded >= 0.0f && rounded <= float(kMaximumScale);
    {
        const QSignalBlocker blockButton(d->useCustomUnit);
        const QSignalBlocker blockField(d->customUnitValue);
        (custom ? d->useCustomUnit : d->useMeshInternalUnit)->setChecked(true);
        d->customUnitValue->setEnabled(custom);
        d->customUnitValue->setText(custom ? QStringLiteral("%1").arg(double(rounded), 0, 'g', 6) : QString());
        emit meshUnitScaleChanged(unitScale());
    }
}

bool PhysicalSizeSettings::isCustomScaleMissing() const
{
    return d->useCustomUnit->isChecked() && !(unitScale() > 0.0f);
}

bool PhysicalSizeSettings::isPhysicalSizeDefault() const
{
    return d->physicalSizeDefault->isChecked();
}

void PhysicalSizeSettings::setPhysicalSizeDefault(bool enabled)
{
    // The box's own toggled signal carries the one emission.
    if (enabled != d->physicalSizeDefault->isChecked())
        d->physicalSizeDefault->setChecked(enabled);
}

} // namespace Zdk
