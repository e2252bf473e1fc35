#include "app/DebugMenu.h"

#include "app/KxGuiApplication_.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

#include <csignal>
#include <stdexcept>

namespace Zdk {

DebugMenu::DebugMenu()
    : menu_(new QMenu(tr("Debug")))
{
    menu_->setObjectName(QStringLiteral("debug"));
    KxGuiApplication_::instance()->insertMenu(menu_);
    auto add = [this](const QString& text) {
        auto* action = new QAction(text, this);
        menu_->addAction(action);
        return action;
    };
    connect(add(tr("Crash")), &QAction::triggered, this, &DebugMenu::onCrash);
    connect(add(tr("Unrecoverable error")), &QAction::triggered, this, [] {
        throw std::runtime_error("Lorem ipsum dolor sit amet, paulo saperet partiendo mei ei.");
    });
    connect(add(tr("Save UI state...")), &QAction::triggered, this, &DebugMenu::onSaveMainWindowUIState);
    connect(add(tr("Dump project")), &QAction::triggered, this, &DebugMenu::onDumpProject);
    // Connected by the renderer's service when it exists.
    add(tr("Dump iRay scene"));
}

DebugMenu::~DebugMenu()
{
    delete menu_;
}

void DebugMenu::onCrash()
{
    // An abnormal end that the crash handler sees like any other.
    std::raise(SIGSEGV);
}

void DebugMenu::onSaveMainWindowUIState()
{
    const QString folder = QFileDialog::getExistingDirectory(nullptr, tr("Save UI state to file: select folder"),
                                                             QString(), QFileDialog::ShowDirsOnly);
    KxGuiApplication_::instance()->kxMainWindow()->exportUIStates(folder);
}

// Nothing to dump until the paint document model exists.
void DebugMenu::onDumpProject()
{
}

} // namespace Zdk
