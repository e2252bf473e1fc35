// UI modes (painting, Iray, baking), hiding the UI, and the undo stacks that
// follow the mode.
#include "app/KxGuiApplicationImpl.h"

#include "app/DockWidgetsQuickButtonsManager.h"
#include "app/ShortcutSettings_.h"
#include "kxapplicationstate/KxCoreApplication_.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>
#include <QUndoView>

namespace Zdk {

namespace {

struct ModeRow {
    KxMainWindow::UIMode mode;
    const char* objectName;
    const char* text;
    const char* toolTipLabel;
    const char* disabledToolTip;
    const char* preferencesLabel;
    Qt::Key key;
    const char* icon;
    const char* disabledIcon;
};

const ModeRow modeRows[] = {
    {KxMainWindow::BAKING_MODE, "bakingAction", QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Bake Mesh Maps"),
     QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Baking"),
     QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Baking is not available while no project is opened"),
     QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Switch to baking mode"), Qt::Key_F8,
     "style:painteditor/icons/icon_bake.svg", "style:painteditor/icons/icon_bake_disabled.svg"},
    {KxMainWindow::EDITION_MODE, "painting_mode", QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Painting"),
     QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Painting"),
     QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Painting is not available while no project is opened"),
     QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Switch to edition mode"), Qt::Key_F9,
     "style:painteditor/icons/icon_edition_mode.svg", "style:painteditor/icons/icon_edition_mode_disabled.svg"},
    {KxMainWindow::VISUALISATION_MODE, "rendering_mode",
     QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Rendering (Iray)"),
     QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Iray"),
     QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Iray is not available while no project is opened"),
     QT_TRANSLATE_NOOP("Zdk::KxGuiApplication_::Impl_", "Switch to visualisation mode (Iray)"), Qt::Key_F10,
     "style:painteditor/icons/render.svg", "style:painteditor/icons/render_disabled.svg"},
};

QString translated(const char* text)
{
    return QCoreApplication::translate("Zdk::KxGuiApplication_::Impl_", text);
}

const ModeRow* rowOf(int mode)
{
    for (const ModeRow& row : modeRows)
        if (row.mode == mode)
            return &row;
    return nullptr;
}

} // namespace

void KxGuiApplication_::Impl_::applyModeToolTip(QAction* action)
{
    const ModeRow* row = rowOf(action->data().toInt());
    if (row == nullptr)
        return;
    const QString toolTip = action->isEnabled()
                                ? QStringLiteral("%1 (%2)").arg(translated(row->toolTipLabel),
                                                                action->shortcut().toString(QKeySequence::PortableText))
                                : translated(row->disabledToolTip);
    // Writing the tooltip emits changed() again; only write when it differs.
    if (action->toolTip() != toolTip)
        action->setToolTip(toolTip);
}

void KxGuiApplication_::Impl_::buildModeActions()
{
    if (!modeActions.isEmpty())
        return;
    modeActionGroup = new QActionGroup(this);
    modeActionGroup->setExclusive(true);
    modeButtons = new QWidget;
    auto* layout = new QHBoxLayout(modeButtons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const ModeRow& row : modeRows) {
        auto* button = new QToolButton(modeButtons);
        auto* action = new QAction(button);
        action->setData(int(row.mode));
        action->setObjectName(QString::fromLatin1(row.objectName));
        QIcon icon;
        icon.addFile(QString::fromLatin1(row.icon), QSize(), QIcon::Normal, QIcon::Off);
        icon.addFile(QString::fromLatin1(row.disabledIcon), QSize(), QIcon::Disabled, QIcon::Off);
        action->setIcon(icon);
        action->setText(translated(row.text));
        action->setShortcut(QKeySequence(row.key));
        action->setCheckable(true);
        if (ShortcutSettings_* shortcuts = ShortcutSettings_::instance())
            shortcuts->registerAction(action, QKeySequence(row.key), translated(row.preferencesLabel), 0);
        owner->addAction(MODE_TOP, action);
        button->setDefaultAction(action);
        modeActionGroup->addAction(action);
        layout->addWidget(button);
        connect(action, &QAction::changed, this, [this, action] { applyModeToolTip(action); });
        applyModeToolTip(action);
        modeActions.insert(row.mode, action);
    }
    connect(modeActionGroup, &QActionGroup::triggered, owner, [this](QAction* action) {
        const auto mode = KxMainWindow::UIMode(action->data().toInt());
        if (mode != mainWindow->uiMode())
            owner->switchToUIMode(mode);
    });
    if (QAction* current = modeActions.value(mainWindow->uiMode()))
        current->setChecked(true);
}

QAction* KxGuiApplication_::modeAction(UIMode mode)
{
    impl_->buildModeActions();
    return impl_->modeActions.value(mode);
}

QWidget* KxGuiApplication_::modeButtonsWidget()
{
    impl_->buildModeActions();
    return impl_->modeButtons;
}

void KxGuiApplication_::setAvailableUIModes(UIModes modes)
{
    for (const ModeRow& row : modeRows)
        if (QAction* action = impl_->modeActions.value(row.mode))
            action->setEnabled(modes.testFlag(row.mode));
}

void KxGuiApplication_::setUIModeToolTip(UIMode mode, const QString& toolTip)
{
    if (QAction* action = impl_->modeActions.value(mode))
        action->setToolTip(toolTip);
}

void KxGuiApplication_::switchToUIMode(UIMode mode)
{
    KxMainWindow* window = impl_->mainWindow.get();
    if (mode == window->uiMode())
        return;
    {
        const QSignalBlocker block(impl_->hideUIAction);
        impl_->quickButtons->closePopup();
        impl_->hideUIAction->setChecked(false);
        window->setDocksHidden(false);
        impl_->viewsMenu->setEnabled(true);
        impl_->resetUIAction->setEnabled(true);
    }
    window->switchUIMode(mode);
    if (QAction* action = impl_->modeActions.value(mode))
        action->setChecked(true);
    impl_->activateUndoStackOf(mode);
}

void KxGuiApplication_::hideUI(bool checked)
{
    const QSignalBlocker block(impl_->hideUIAction);
    impl_->quickButtons->closePopup();
    impl_->hideUIAction->setChecked(checked);
    impl_->mainWindow->setDocksHidden(checked);
    impl_->viewsMenu->setEnabled(!checked);
    impl_->resetUIAction->setEnabled(!checked);
}

void KxGuiApplication_::Impl_::activateUndoStackOf(int mode)
{
    const auto found = std::find_if(undoRegistrations.begin(), undoRegistrations.end(),
                                    [mode](const UndoRegistration& r) { return KxMainWindow::belongsTo(mode, r.modes); });
    if (found == undoRegistrations.end()) {
        undoGroup->setActiveStack(nullptr);
        historyView->setWindowTitle(KxGuiApplication_::tr("History"));
        return;
    }
    undoGroup->setActiveStack(found->stack);
    historyView->setWindowTitle(QStringLiteral("%1 - %2").arg(KxGuiApplication_::tr("History"), found->name));
}

void KxGuiApplication_::registerUndoStack(QUndoStack* stack, DataContext* context, const QString& name, int modes,
                                          AcceptFunction accept)
{
    impl_->undoRegistrations.push_back({stack, context, name, modes, std::move(accept)});
    impl_->undoGroup->addStack(stack);
    if (KxMainWindow::belongsTo(uiMode(), modes))
        impl_->activateUndoStackOf(uiMode());
}

void KxGuiApplication_::unregisterUndoStack(QUndoStack* stack)
{
    auto& registrations = impl_->undoRegistrations;
    const auto found = std::find_if(registrations.begin(), registrations.end(),
                                    [stack](const UndoRegistration& r) { return r.stack == stack; });
    if (found == registrations.end())
        return;
    impl_->undoGroup->removeStack(stack);
    registrations.erase(found);
}

QUndoStack* KxGuiApplication_::undoStackFor(DataContext* context) const
{
    for (const UndoRegistration& registration : impl_->undoRegistrations)
        if (registration.context == context)
            return registration.stack;
    return nullptr;
}

QUndoStack* KxGuiApplication_::activeUndoStack() const
{
    return impl_->undoGroup->activeStack();
}

} // namespace Zdk
