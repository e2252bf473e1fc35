#include "kxapplicationstate/KxAppState_.h"

#include "kxapplicationstate/ApplicationLog.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Zdk {

namespace {

KxAppState_* theState = nullptr;

PaintData::Int2 tileIndices(const Struct& tile)
{
    try {
        return tile.getPrimitive("indices").asInt2();
    } catch (const std::exception&) {
        return {};
    }
}

template <class T, class Key>
void sortUnique(QList<T>& list, Key key)
{
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
    list.erase(std::unique(list.begin(), list.end(), [&](const T& a, const T& b) { return key(a) == key(b); }),
               list.end());
}

} // namespace

struct KxAppState_::Impl {
    Object document;
    QString sceneUrl;
    float uiSceneScale = 1.0f;
    KxAppStateSelection selection;
    Object editedStack;
    std::unique_ptr<EditionTarget> editionTarget = std::make_unique<EmptyEditionTarget>();
    Object editedAction;
    Object selectionNode;
    Object colorProfileData;
    UndoStackProvider undoStackProvider;
};

KxAppState_::KxAppState_()
    : d(std::make_unique<Impl>())
{
}

KxAppState_::~KxAppState_()
{
    if (theState == this)
        theState = nullptr;
}

KxAppState_* KxAppState_::instance()
{
    if (theState == nullptr)
        theState = new KxAppState_;
    return theState;
}

void KxAppState_::destroyInstance()
{
    delete theState;
    theState = nullptr;
}

Object KxAppState_::document() const { return d->document; }
bool KxAppState_::hasDocument() const { return !d->document.isNull(); }
QString KxAppState_::sceneUrl() const { return d->sceneUrl; }
float KxAppState_::uiSceneScale() const { return d->uiSceneScale; }
Object KxAppState_::editedStack() const { return d->editedStack; }
Object KxAppState_::editedAction() const { return d->editedAction; }
const EditionTarget& KxAppState_::editionTarget() const { return *d->editionTarget; }
Object KxAppState_::selectionNode() const { return d->selectionNode; }
Object KxAppState_::colorProfileData() const { return d->colorProfileData; }
const KxAppStateSelection& KxAppState_::selection() const { return d->selection; }

DataContext* KxAppState_::documentObject() const
{
    if (d->document.isNull())
        throw std::logic_error("Null object access");
    return d->document.context();
}

Object KxAppState_::editedMaterial() const
{
    try {
        if (d->editedStack.isNull())
            return {};
        const Object parent = d->editedStack.parent();
        return parent.typeName() == "DataMaterial" ? parent : Object{};
    } catch (const std::exception& error) {
        AppLog::dbgError(QStringLiteral("KxAppState"),
                         QStringLiteral("%1:%2 %3").arg(QLatin1String(__FILE__)).arg(__LINE__).arg(QString::fromUtf8(error.what())));
        return {};
    }
}

bool KxAppState_::isEditedActionInDocument() const
{
    return !d->document.isNull()
        && (d->document == d->editedAction || d->document.isAncestorOf(d->editedAction));
}

QUndoStack* KxAppState_::undoStackFor(const Object& object) const
{
    return d->undoStackProvider ? d->undoStackProvider(object) : nullptr;
}

void KxAppState_::setDocument(const Object& document)
{
    if (document == d->document)
        return;
    if (document.isNull()) {
        setEditedStack({});
        setSelection({});
    }
    d->document = document;
    emit documentChanged();
}

void KxAppState_::setSceneUrl(const QString& url)
{
    if (url == d->sceneUrl)
        return;
    d->sceneUrl = url;
    emit sceneUrlChanged(url);
}

void KxAppState_::setUiSceneScale(float scale)
{
    // A NaN on either side compares unequal, hence counts as a change.
    if (scale == d->uiSceneScale)
        return;
    d->uiSceneScale = scale;
    emit uiSceneScaleChanged(scale);
}

void KxAppState_::setEditedStack(const Object& stack)
{
    if (stack == d->editedStack)
        return;
    emit editedStackAboutToChange();
    if (!d->editedAction.isNull()) {
        d->editedAction = Object{};
        emit editedActionChanged(d->editedAction);
    }
    setEditionTargetKeepingAction(nullptr);
    if (!d->selectionNode.isNull()) {
        d->selectionNode = Object{};
        emit selectionNodeChanged(d->selectionNode);
    }
    d->editedStack = stack;
    const Object material = editedMaterial();
    if (!material.isNull() && !d->selection.materials.contains(material))
        setSelection({{material}, {}});
    emit editedStackChanged(stack);
    emit stackChannelsListChanged();
    emit editedMaterialMeshMapChanged();
}

void KxAppState_::setEditionTarget(std::unique_ptr<EditionTarget> target)
{
    if (!target)
        target = std::make_unique<EmptyEditionTarget>();
    const bool actionChanged = !(target->editedObject() == d->editedAction);
    const bool targetChanged = !(*target == *d->editionTarget);
    if (targetChanged)
        d->editionTarget = std::move(target);
    if (actionChanged) {
        d->editedAction = d->editionTarget->editedObject();
        emit editedActionChanged(d->editedAction);
    }
    if (targetChanged)
        emit editionTargetChanged(*d->editionTarget);
}

void KxAppState_::setEditionTargetKeepingAction(std::unique_ptr<EditionTarget> target)
{
    if (!target)
        target = std::make_unique<EmptyEditionTarget>();
    if (*target == *d->editionTarget)
        return;
    d->editionTarget = std::move(target);
    emit editionTargetChanged(*d->editionTarget);
}

void KxAppState_::setEditedAction(const Object& action)
{
    if (action == d->editedAction)
        return;
    d->editedAction = action;
    emit editedActionChanged(action);
}

void KxAppState_::setSelection(KxAppStateSelection selection)
{
    sortUnique(selection.materials, [](const Object& material) { return material.uid(); });
    sortUnique(selection.uvTiles, [](const Struct& tile) {
        const PaintData::Int2 indices = tileIndices(tile);
        return std::pair(indices.y, indices.x);
    });
    if (selection == d->selection)
        return;
    d->selection = std::move(selection);
    emit selectionChanged();
}

void KxAppState_::setSelectionNode(const Object& node)
{
    if (node == d->selectionNode)
        return;
    d->selectionNode = node;
    emit selectionNodeChanged(node);
}

void KxAppState_::setColorProfileData(const Object& data)
{
    if (data == d->colorProfileData)
        return;
    d->colorProfileData = data;
    emit colorProfileDataChanged(data);
}

void KxAppState_::setUndoStackProvider(UndoStackProvider provider)
{
    d->undoStackProvider = std::move(provider);
}

void KxAppState_::postEvent(const KxEvent* event)
{
    emit eventPosted(event);
}

} // namespace Zdk
