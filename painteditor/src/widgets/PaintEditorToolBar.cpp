#include "painteditor/src/widgets/PaintEditorToolBar.h"

#include "kxapplicationstate/KxAppState_.h"
#include "painteditor/seams/ActionQueries.h"
#include "painteditor/seams/DataViews.h"
#include "painteditor/seams/LegacyEditionTarget.h"
#include "zdkqt/SignalConnections.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>
#include <typeinfo>

namespace Zdk {

namespace {

constexpr int kSectionCount = 12;
const char* const kSeparatorName = "painteditor_toolbar_separator";

// Both sides of the spacer column (14) are laid out on their own.
constexpr int kLeftFirst = 0;
constexpr int kLeftLast = 12;
constexpr int kRightFirst = 16;
constexpr int kRightLast = 22;

class ToolDataViewListener final : public DataViewListener {
public:
    explicit ToolDataViewListener(std::function<void(const Object&)> callback)
        : callback_(std::move(callback))
    {
    }
    void onDataChanged(const Object& data) override { callback_(data); }

private:
    std::function<void(const Object&)> callback_;
};

// Shown unless hidden on purpose: the toolbar may not be on screen yet, and a
// widget added to a visible toolbar shows only once the event loop runs.
bool isShown(const QWidget* widget)
{
    return !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

// Whether anything in columns first..last of row 0 shows; shows a separator
// exactly when something visible stands to its left and the item right after
// it is visible.
bool updateSeparators(QGridLayout* layout, int first, int last);

bool itemShows(QLayoutItem* item)
{
    if (item == nullptr)
        return false;
    if (QWidget* widget = item->widget())
        return isShown(widget);
    if (auto* grid = qobject_cast<QGridLayout*>(item->layout()))
        return updateSeparators(grid, 0, grid->columnCount() - 1);
    return false;
}

bool updateSeparators(QGridLayout* layout, int first, int last)
{
    bool anyBefore = false;
    for (int i = first; i <= last; i += 2) {
        const bool shows = itemShows(layout->itemAtPosition(0, i));
        if (i > first) {
            if (QLayoutItem* separator = layout->itemAtPosition(0, i - 1); separator && separator->widget())
                separator->widget()->setVisible(anyBefore && shows);
        }
        anyBefore = anyBefore || shows;
    }
    return anyBefore;
}

QFrame* createSeparator(QWidget* parent)
{
    auto* separator = new QFrame(parent);
    separator->setObjectName(QLatin1String(kSeparatorName));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

} // namespace

class PaintEditorToolBar::Impl_ : public QObject {
public:
    std::unique_ptr<QObject> controller;
    QPointer<AbstractDataView> toolView;
    int uiMode = kPaintingUiMode;
    QMap<int, QList<QWidget*>> sectionWidgets;
    QGridLayout* grid = nullptr;
    QFrame* content = nullptr;

    ~Impl_() override { delete toolView.data(); }

    void updateAllSeparators() const
    {
        updateSeparators(grid, kLeftFirst, kLeftLast);
        updateSeparators(grid, kRightFirst, kRightLast);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            updateAllSeparators();
        return QObject::eventFilter(watched, event);
    }
};

PaintEditorToolBar::PaintEditorToolBar(QWidget* parent)
    : ScrollArea(parent)
    , d(new Impl_)
{
    setObjectName(QStringLiteral("paint_editor_toolbar"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    d->content = new QFrame;
    d->content->setObjectName(QStringLiteral("toolbar_content_widget"));
    d->content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    d->grid = new QGridLayout(d->content);
    d->grid->setContentsMargins(0, 0, 0, 0);
    d->grid->setSpacing(0);
    d->grid->setColumnStretch(2 * Spacer, 1);
    for (int column = 1; column < 2 * (kSectionCount - 1); column += 2) {
        QFrame* separator = createSeparator(d->content);
        separator->hide();
        d->grid->addWidget(separator, 0, column);
    }
    setWidget(d->content);
    setWidgetResizable(true);

    KxAppState_* appState = KxAppState_::instance();
    connect(appState, &KxAppState_::editedActionChanged, this, &PaintEditorToolBar::onEditedActionChanged);
    connect(appState, &KxAppState_::editionTargetChanged, this, [this] { updateSections(); });
}

PaintEditorToolBar::~PaintEditorToolBar()
{
    for (const QList<QWidget*>& widgets : std::as_const(d->sectionWidgets)) {
        for (QWidget* widget : widgets)
            disconnect(widget, &QObject::destroyed, this, nullptr);
    }
    delete d;
}

QString PaintEditorToolBar::sectionObjectName(int section)
{
    static const char* const names[kSectionCount] = {
        "paint_editor_toolbar_curves_options",
        "paint_editor_toolbar_cursor_type",
        "paint_editor_toolbar_current_tool",
        "paint_editor_toolbar_lazymouse_modifier",
        "paint_editor_toolbar_pressure_modifier",
        "paint_editor_toolbar_curves_tool",
        "paint_editor_toolbar_plugins",
        "paint_editor_toolbar_spacer",
        "paint_editor_toolbar_paint_through_modifier",
        "paint_editor_engine_option",
        "paint_editor_viewport_option",
        "paint_editor_toolbar_ui_mode",
    };
    if (section < 0 || section >= kSectionCount)
        return {};
    return QLatin1String(names[section]);
}

void PaintEditorToolBar::addWidget(ToolBarSection section, QWidget* widget)
{
    if (widget == nullptr)
        return;
    widget->installEventFilter(d);
    widget->setObjectName(sectionObjectName(section));
    connect(widget, &QObject::destroyed, this, [this, widget, section] {
        // The widget is half destroyed: compare its address, never call it.
        d->sectionWidgets[section].removeOne(widget);
        QLayoutItem* item = d->grid->itemAtPosition(0, 2 * section);
        if (auto* sectionLayout = item ? qobject_cast<QGridLayout*>(item->layout()) : nullptr) {
            for (int i = 0; i < sectionLayout->count(); ++i) {
                if (sectionLayout->itemAt(i)->widget() == widget) {
                    delete sectionLayout->takeAt(i);
                    break;
                }
            }
        }
        d->updateAllSeparators();
    });

    QLayoutItem* item = d->grid->itemAtPosition(0, 2 * section);
    auto* sectionLayout = item ? qobject_cast<QGridLayout*>(item->layout()) : nullptr;
    if (sectionLayout == nullptr) {
        sectionLayout = new QGridLayout;
        sectionLayout->setContentsMargins(0, 0, 0, 0);
        sectionLayout->setSpacing(0);
        d->grid->addLayout(sectionLayout, 0, 2 * section);
    }
    int column = sectionLayout->count() > 0 ? sectionLayout->columnCount() : 0;
    if (column > 0) {
        QFrame* separator = createSeparator(d->content);
        separator->show();
        sectionLayout->addWidget(separator, 0, column++);
    }
    sectionLayout->addWidget(widget, 0, column);
    d->updateAllSeparators();

    d->sectionWidgets[section].append(widget);
    updateSections();
}

QList<QWidget*> PaintEditorToolBar::sectionWidgets(ToolBarSection section) const
{
    return d->sectionWidgets.value(section);
}

void PaintEditorToolBar::setUiMode(int mode)
{
    d->uiMode = mode;
    updateSections();
}

int PaintEditorToolBar::uiMode() const
{
    return d->uiMode;
}

AbstractDataView* PaintEditorToolBar::toolView() const
{
    return d->toolView;
}

QObject* PaintEditorToolBar::toolController() const
{
    return d->controller.get();
}

void PaintEditorToolBar::onEditedActionChanged(const Object& action)
{
    constexpr int kDecal = 8;
    // Also null when no view is registered for the tool's class: nothing to show for it.
    std::unique_ptr<AbstractDataView> view = isBrushAction(action) || actionKindOf(action) == kDecal
                                                 ? DataViewRegistry::createView(action)
                                                 : nullptr;
    if (!view) {
        delete d->toolView.data();
        d->controller.reset();
    } else {
        if (d->toolView.isNull() || typeid(*view) != typeid(*d->toolView)) {
            delete d->toolView.data();
            d->toolView = view.release();
            addWidget(CurrentTool, d->toolView);
            d->toolView->addDataListener(
                std::make_unique<ToolDataViewListener>([this](const Object&) { updateSections(); }));
        } else {
            d->toolView->setData(action);
        }
        d->controller = createDataController(action);
        connectSlotsByName(d->toolView, d->controller.get());
    }
    updateSections();
}

void PaintEditorToolBar::updateSections()
{
    const Object tool = d->toolView ? d->toolView->data() : Object();
    const bool paintingMode = d->uiMode == kPaintingUiMode;
    const bool paintingContext =
        paintingMode && dynamic_cast<const LegacyEditionTarget*>(&KxAppState_::instance()->editionTarget()) != nullptr;
    const int kind = actionKindOf(tool);
    const bool paintingBrush =
        paintingContext && isBrushAction(tool) && (kind == 0 || kind == 2 || kind == 4 || kind == 5 || kind == 7);
    const int emitter = emitterKind(tool);
    const bool strokeEmitter = paintingBrush && (emitter == 1 || emitter == 2);

    for (auto it = d->sectionWidgets.cbegin(); it != d->sectionWidgets.cend(); ++it) {
        bool visible = false;
        switch (it.key()) {
        case CursorType:
        case LazyMouseModifier: visible = paintingBrush; break;
        case CurrentTool: visible = paintingContext; break;
        case PressureModifier: visible = strokeEmitter; break;
        case PaintThroughModifier:
        case EngineOption: visible = paintingMode; break;
        default: continue;
        }
        for (QWidget* widget : *it)
            widget->setVisible(visible);
    }
    // Show and hide events reach the filter only while the toolbar is on screen.
    d->updateAllSeparators();
}

} // namespace Zdk
