#include "painteditor/src/widgets/MaterialsView.h"

#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/seams/ResolutionLimits.h"
#include "kxapplicationstate/seams/SharedWidgets.h"
#include "painteditor/seams/TextureSetControllers.h"
#include "paintdata/undo/DataEditController.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace Zdk {

struct MaterialsView::Private {
    MaterialSizeWidget* sizeWidget = nullptr;
    QLabel* note = nullptr;
    QList<Object> materials;
};

MaterialsView::MaterialsView(QWidget* parent)
    : ScrollArea(parent)
    , d(std::make_unique<Private>())
{
    setWidgetResizable(true);
    auto* content = new QFrame;
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    setWidget(content);
    auto* grid = new QGridLayout(content);
    grid->setVerticalSpacing(defaultLayoutSpacing);

    grid->addWidget(new QLabel(tr("Size")), 0, 0);

    d->sizeWidget = new MaterialSizeWidget(this);
    const MaterialResolutionLimits limits = materialResolutionLimits();
    d->sizeWidget->setRange(limits.minimum, limits.maximum);
    grid->addWidget(d->sizeWidget, 0, 1);

    d->note = new QLabel(QStringLiteral("<div align=\"justify\"><i>%1</i></div>")
                             .arg(tr("The fields above are shown as empty, since the selected texture sets have "
                                     "different sizes.")));
    d->note->setTextFormat(Qt::RichText);
    d->note->setWordWrap(true);
    d->note->hide();
    grid->addWidget(d->note, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);

    connect(d->sizeWidget, &MaterialSizeWidget::pow2SizeChanged, this, &MaterialsView::onSizeChosen);
}

MaterialsView::~MaterialsView() = default;

void MaterialsView::setMaterials(const QList<Object>& materials)
{
    const std::optional<QSize> common = commonResolution(materials);
    const QSignalBlocker blocker(d->sizeWidget);
    if (common) {
        d->note->hide();
        d->sizeWidget->setValue(*common);
    } else {
        d->sizeWidget->setValue(QSize(-1, -1));
        d->note->show();
    }
    d->materials = materials;
    const bool anyUsesUvTiles = std::any_of(materials.cbegin(), materials.cend(), [](const Object& material) {
        return material.getPrimitive("useUVTiles").asBool();
    });
    d->sizeWidget->setSquareSizesOnly(anyUsesUvTiles);
}

MaterialSizeWidget* MaterialsView::sizeWidget() const
{
    return d->sizeWidget;
}

QLabel* MaterialsView::noteLabel() const
{
    return d->note;
}

void MaterialsView::onSizeChosen(const QSize& log2Size)
{
    d->note->hide();
    // The materials of a project share the paint document's context, hence its undo stack.
    QUndoStack* undoStack = d->materials.isEmpty() ? nullptr : KxAppState_::instance()->undoStackFor(d->materials.back());
    DataEditController controller(undoStack);
    MaterialsController::setResolution(d->materials, log2Size, controller);
}

} // namespace Zdk
