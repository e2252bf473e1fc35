#include "app/DebugMenu.h"

#include "app/KxGuiApplication_.h"
#include "dataviews/XMLDocumentDumper.h"
#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "paintdata/archive/AbstractArchive.h"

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
    // "Dump iRay scene" belongs to the Iray service, which this build does not
    // have: the entry would do nothing, so it is not offered.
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

void DebugMenu::onDumpProject()
{
    KxCoreApplication_* core = KxCoreApplication_::instance();
    KxPaintProject* project = core != nullptr ? core->project() : nullptr;
    const Object document = KxAppState_::instance()->document();
    if (project == nullptr || project->archive() == nullptr || document.isNull())
        return;
    // A project that lives in memory has no file to dump beside; without this
    // check the dump would land in the working folder.
    const QString path = project->archive()->url().toLocalFile();
    if (path.isEmpty())
        return;
    XMLDocumentDumper dumper(path);
    document.accept(dumper);
}

} // namespace Zdk
