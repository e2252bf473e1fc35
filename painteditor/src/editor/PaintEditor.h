#pragma once
// The paint editor feature: for every opened project it creates the paint
// document and the layer-stack state document, makes the document the one the
// application edits, brings its materials in line with each loaded scene, and
// provides the main window's central widget with the editor's toolbar.
#include "kxapplicationstate/ProjectEvents.h"
#include "painteditor/src/widgets/MainWidget.h"
#include "painteditor/src/widgets/PaintEditorToolBar.h"
#include "paintdata/Object.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace ecs {
class World;
}

class QMainWindow;
class QSplitter;
class QUndoStack;

namespace Zdk {

class AbstractArchive;
class ComputationProgressBar;
class DataContext;
class DocumentEditor;
class PaintDocument;
class ProjectEditionState;
class ResourceScene;
struct ProjectLoadingOptions;

class PaintEditor : public QObject {
    Q_OBJECT
public:
    // The GUI application's undo stacks, which live above this library.
    struct UndoStacks {
        std::function<void(QUndoStack* stack, DataContext* context, const QString& name, int uiModes,
                           std::function<bool(const Object&)> accept)>
            registerStack;
        std::function<void(QUndoStack* stack)> unregisterStack;
    };

    static inline const QString undoStackName = QStringLiteral("Painting Mode");
    static constexpr int paintingUiModes = 1;

    // Listens to the core application's project signals; with a main window,
    // the editor's main widget becomes its central widget. With a world, the
    // editor owns the project's edition state: the project is editable once
    // loaded, and not while its document is brought in line with a new scene.
    PaintEditor(ecs::World* world, QMainWindow* mainWindow, UndoStacks undoStacks = {}, QObject* parent = nullptr);
    ~PaintEditor() override;

    PaintDocument* document() const { return document_.get(); }
    DocumentEditor* documentEditor() const { return documentEditor_; }
    MainWidget* mainWidget() const { return mainWidget_; }
    PaintEditorToolBar* toolBar() const { return toolBar_; }

public slots:
    void onProjectOpened();
    void onProjectLoaded();
    void onProjectAboutToClose();
    void onLoadLoadingOptions(const Zdk::AbstractArchive& archive, Zdk::ProjectLoadingOptions* options);
    // A scene of the open project finished loading (at open or after a re-import).
    void onSceneLoaded(Zdk::ResourceScene* scene);
    void onUiModeChanged(int mode);

private:
    void setDocument(std::unique_ptr<PaintDocument> document);
    void createMainWidget(QMainWindow* mainWindow);

    UndoStacks undoStacks_;
    std::unique_ptr<ProjectEditionState> editionState_;
    std::unique_ptr<PaintDocument> document_;
    DocumentEditor* documentEditor_ = nullptr;
    QPointer<MainWidget> mainWidget_;
    QPointer<PaintEditorToolBar> toolBar_;
    QPointer<QSplitter> centralSplitter_;
    std::unique_ptr<ComputationProgressBar> progressBar_;
};

} // namespace Zdk
