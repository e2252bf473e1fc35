#include "painteditor/src/editor/DocumentEditor.h"

#include "kxapplicationstate/KxAppState_.h"
#include "painteditor/seams/LegacyEditionTarget.h"
#include "painteditor/src/layersstackstatedocument/LayersStackStateDocument.h"
#include "paintdata/Primitive.h"
#include "paintdata/model/DataContext.h"

namespace Zdk {

DocumentEditor::DocumentEditor(QObject* parent)
    : QObject(parent)
{
}

DocumentEditor::~DocumentEditor() = default;

void DocumentEditor::createStateDocument(KxPaintProject* project)
{
    stateDocument_.reset();
    stateDocument_ = std::make_unique<LayersStackStateDocument>(project);
    connect(stateDocument_.get(), &LayersStackStateDocument::requestedStateUptoDate, this,
            &DocumentEditor::storeState, Qt::DirectConnection);
    if (restorePending_) {
        restorePending_ = false;
        restoreState();
    }
}

void DocumentEditor::destroyStateDocument()
{
    stateDocument_.reset();
    shownStack_ = {};
    restorePending_ = false;
}

void DocumentEditor::onEditedStackChanged(const Object& stack)
{
    storeState();
    shownStack_ = stack;
    if (stateDocument_)
        restoreState();
    else
        restorePending_ = shownStack_.isValid();
}

// The edited object is read from the application state when it is stored,
// so changes of the edition target need no slot of their own.
void DocumentEditor::storeState()
{
    if (!stateDocument_ || shownStack_.isNull())
        return;
    const Object edited = KxAppState_::instance()->editionTarget().editedObject();
    const std::uint64_t uid = edited.isValid() ? edited.uid() : 0;
    const Object state = stateDocument_->stackState(shownStack_);
    if (state.isValid() && state.getPrimitive("editionTargetUid").asInteger64() != uid)
        state.setPrimitive("editionTargetUid", Primitive(uid));
}

void DocumentEditor::restoreState()
{
    if (!stateDocument_ || shownStack_.isNull() || shownStack_.context() == nullptr)
        return;
    const Object state = stateDocument_->stackState(shownStack_);
    const std::uint64_t uid = state.isValid() ? state.getPrimitive("editionTargetUid").asInteger64() : 0;
    if (uid == 0)
        return;
    const Object target = shownStack_.context()->objectByUid(uid);
    if (target.isValid())
        KxAppState_::instance()->setEditionTargetKeepingAction(std::make_unique<LegacyEditionTarget>(target));
}

} // namespace Zdk
