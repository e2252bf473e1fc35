#include "painteditor/src/editor/PaintEditor.h"

#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectEditionState.h"
#include "painteditor/src/editor/DocumentEditor.h"
#include "painteditor/src/editor/SceneMaterials.h"
#include "painteditor/src/layersstackstatedocument/LayersStackStateDocument.h"
#include "painteditor/src/materialtextures/ProjectResources.h"
#include "painteditor/src/paintdocument/PaintDocument.h"
#include "painteditor/src/widgets/ComputationProgressBar.h"
#include "painteditor/src/widgets/MainWidget.h"
#include "painteditor/src/widgets/PaintEditorToolBar.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"

#include <QMainWindow>
#include <QProgressBar>
#include <QUndoStack>
#include <QSplitter>
#include <QVBoxLayout>

#include <memory>

namespace Zdk {

namespace {

KxPaintProject* openProject()
{
    const KxCoreApplication_* core = KxCoreApplication_::instance();
    return core != nullptr ? core->project() : nullptr;
}

} // namespace

PaintEditor::PaintEditor(ecs::World* world, QMainWindow* mainWindow, UndoStacks undoStacks, QObject* parent)
    : QObject(parent)
    , undoStacks_(std::move(undoStacks))
    , editionState_(world != nullptr ? std::make_unique<ProjectEditionState>(*world) : nullptr)
    , documentEditor_(new DocumentEditor(this))
{
    // The documents of every project are made of these classes.
    DataTypeRegistry::create();
    registerPaintDataClasses(*DataTypeRegistry::instance());
    KxAppState_* appState = KxAppState_::instance();
    connect(appState, &KxAppState_::editedStackChanged, documentEditor_, &DocumentEditor::onEditedStackChanged);
    if (KxCoreApplication_* core = KxCoreApplication_::instance()) {
        connect(core, &KxCoreApplication_::projectOpened, this, &PaintEditor::onProjectOpened);
        connect(core, &KxCoreApplication_::projectLoaded, this, &PaintEditor::onProjectLoaded);
        connect(core, &KxCoreApplication_::projectAboutToClose, this, &PaintEditor::onProjectAboutToClose);
        connect(core, &KxCoreApplication_::loadLoadingOptions, this, &PaintEditor::onLoadLoadingOptions);
    }
    if (mainWindow != nullptr)
        createMainWidget(mainWindow);
}

PaintEditor::~PaintEditor()
{
    onProjectAboutToClose();
    progressBar_.reset();
}

void PaintEditor::createMainWidget(QMainWindow* mainWindow)
{
    auto* widget = new MainWidget;
    widget->setObjectName(QStringLiteral("MainWidget"));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar_ = new PaintEditorToolBar(widget);
    layout->addWidget(toolBar_, 0);
    centralSplitter_ = new QSplitter(Qt::Horizontal, widget);
    centralSplitter_->setObjectName(QStringLiteral("centralSplitter"));
    layout->addWidget(centralSplitter_, 1);
    KxCoreApplication_* core = KxCoreApplication_::instance();
    progressBar_ = std::make_unique<ComputationProgressBar>(core != nullptr ? core->serialQueue() : nullptr);
    layout->addWidget(progressBar_->widget(), 0);
    mainWindow->setCentralWidget(widget);
    mainWidget_ = widget;

    // The main window may save its state after the editor is gone: the
    // callbacks hold only what the widget itself owns.
    QPointer<QSplitter> splitter = centralSplitter_;
    widget->registerState(
        QStringLiteral("centralSplitter"), [splitter] { return splitter ? splitter->saveState() : QByteArray(); },
        [splitter](const QByteArray& state) {
            if (splitter)
                splitter->restoreState(state);
        },
        [splitter] {
            if (!splitter || splitter->count() == 0)
                return;
            const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
            QList<int> halves;
            for (int i = 0; i < splitter->count(); ++i)
                halves.append(total / splitter->count());
            splitter->setSizes(halves);
        });
    // The viewers' layout is not built yet: its saved state is kept as it came.
    auto layoutState = std::make_shared<QByteArray>();
    widget->registerState(
        QStringLiteral("layoutManager"), [layoutState] { return *layoutState; },
        [layoutState](const QByteArray& state) { *layoutState = state; }, [layoutState] { layoutState->clear(); });
}

void PaintEditor::onProjectOpened()
{
    KxPaintProject* project = openProject();
    if (project == nullptr)
        return;
    setDocument(std::make_unique<PaintDocument>(project));
    documentEditor_->createStateDocument(project);
}

void PaintEditor::onProjectLoaded()
{
    KxPaintProject* project = openProject();
    if (editionState_ && project != nullptr)
        editionState_->enter(project);
}

void PaintEditor::setDocument(std::unique_ptr<PaintDocument> document)
{
    KxAppState_* appState = KxAppState_::instance();
    if (document_) {
        appState->setDocument({});
        if (undoStacks_.unregisterStack)
            undoStacks_.unregisterStack(document_->undoStack());
    }
    document_ = std::move(document);
    if (!document_)
        return;
    if (undoStacks_.registerStack)
        undoStacks_.registerStack(document_->undoStack(), document_->dataContext(), undoStackName, paintingUiModes,
                                  &PaintDocument::isUndoableObject);
    appState->setDocument(document_->documentObject());
}

void PaintEditor::onProjectAboutToClose()
{
    if (editionState_)
        editionState_->leave(openProject());
    documentEditor_->destroyStateDocument();
    // Nothing may edit or save the document of a project that goes away.
    setDocument(nullptr);
}

void PaintEditor::onLoadLoadingOptions(const AbstractArchive& archive, ProjectLoadingOptions* options)
{
    if (options == nullptr)
        return;
    // Reading entries needs a non-const archive; the archive itself is left unchanged.
    PaintDocument::readLoadingOptions(const_cast<AbstractArchive*>(&archive), *options);
}

void PaintEditor::onSceneLoaded(ResourceScene* scene)
{
    KxPaintProject* project = openProject();
    if (scene == nullptr || project == nullptr || !document_)
        return;
    // Scripts must not edit a document whose texture sets are being made.
    if (editionState_)
        editionState_->leave(project);
    try {
        KxPaintProjectResources resources(*project);
        if (syncSceneMaterials(*document_, *scene, resources)) {
            // The new texture sets are no edit the user could undo; the document is modified all the same.
            QUndoStack* history = document_->undoStack();
            history->clear();
            history->resetClean();
        }
    } catch (const std::exception& error) {
        // A broken document must not leave the project unusable: it stays editable.
        AppLog::error(PaintDocument::logChannel, QString::fromUtf8(error.what()));
    }
    if (editionState_)
        editionState_->enter(project);
}

void PaintEditor::onUiModeChanged(int mode)
{
    if (!toolBar_)
        return;
    toolBar_->setUiMode(mode);
    toolBar_->updateSections();
}

} // namespace Zdk
