#pragma once
// The application-wide record of what the user works on: the paint document,
// the scene, the edited stack, material and action, the edition target and
// the selection, with one change signal each. GUI thread only.
#include "kxapplicationstate/EditionTarget.h"
#include "paintdata/Object.h"
#include "paintdata/model/Struct.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QUndoStack;

namespace Zdk {

class DataContext;
class KxEvent;

struct KxAppStateSelection {
    // Ordered by uid, one entry per material.
    QList<Object> materials;
    // Ordered by "indices" (second component first), one entry per tile.
    QList<Struct> uvTiles;
    bool operator==(const KxAppStateSelection&) const = default;
};

class KxAppState_ : public QObject {
    Q_OBJECT
public:
    using UndoStackProvider = std::function<QUndoStack*(const Object&)>;

    KxAppState_();
    ~KxAppState_() override;

    // The process-wide instance, made on first request.
    static KxAppState_* instance();
    static void destroyInstance();

    Object document() const;
    bool hasDocument() const;
    // Throws std::logic_error("Null object access") without a document.
    DataContext* documentObject() const;
    QString sceneUrl() const;
    float uiSceneScale() const;
    Object editedStack() const;
    // The edited stack's parent when it is a material; null otherwise.
    Object editedMaterial() const;
    Object editedAction() const;
    const EditionTarget& editionTarget() const;
    Object selectionNode() const;
    Object colorProfileData() const;
    const KxAppStateSelection& selection() const;
    bool isEditedActionInDocument() const;
    QUndoStack* undoStackFor(const Object& object) const;

    void setDocument(const Object& document);
    void setSceneUrl(const QString& url);
    void setUiSceneScale(float scale);
    void setEditedStack(const Object& stack);
    void setEditionTarget(std::unique_ptr<EditionTarget> target);
    void setEditionTargetKeepingAction(std::unique_ptr<EditionTarget> target);
    void setEditedAction(const Object& action);
    void setSelection(KxAppStateSelection selection);
    void setSelectionNode(const Object& node);
    void setColorProfileData(const Object& data);
    void setUndoStackProvider(UndoStackProvider provider);
    // The caller keeps the event alive until the call returns.
    void postEvent(const KxEvent* event);

signals:
    void documentChanged();
    void sceneUrlChanged(const QString& url);
    void uiSceneScaleChanged(float scale);
    void selectionChanged();
    void editedStackAboutToChange();
    void editedStackChanged(const Zdk::Object& target);
    void stackChannelsListChanged();
    void editionTargetChanged(const Zdk::EditionTarget& target);
    void editedActionChanged(const Zdk::Object& action);
    void selectionNodeChanged(const Zdk::Object& selection);
    void eventPosted(const Zdk::KxEvent* event);
    void editedMaterialMeshMapChanged();
    void materialShaderChanged(const Zdk::Object& material);
    void colorProfileDataChanged(const Zdk::Object& colorProfileData);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Zdk
