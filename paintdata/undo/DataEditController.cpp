#include "paintdata/undo/DataEditController.h"

#include "paintdata/undo/MacroCommand.h"
#include "paintdata/undo/UberCommand.h"
#include "zdkqt/DebugStreams.h"

#include <QUndoStack>

#include <algorithm>
#include <optional>
#include <utility>

namespace Zdk {

namespace {

const QString dataModifierChannel = QStringLiteral("Data Modifier");

// Handed out and raised on the GUI thread only.
std::uint64_t mergeIdCounter = 1;

QString orDefault(const QString& text, const QString& fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

struct DataEditController::Private
{
    QUndoStack* undoStack = nullptr;
    // Innermost last; a null entry is an immediate macro.
    std::vector<MacroCommand*> macros;
    DataContext* context = nullptr;
    std::optional<std::pair<QString, std::uint64_t>> merge;
};

DataEditController::DataEditController(QUndoStack* undoStack) : d(std::make_unique<Private>())
{
    d->undoStack = undoStack;
}

DataEditController::~DataEditController()
{
    if (!d->macros.empty())
        dbgWarning(dataModifierChannel) << "Destroying a controller with a nonempty macro stack";
    while (!d->macros.empty())
        cancelMacro();
}

QUndoStack* DataEditController::undoStack() const
{
    return d->undoStack;
}

void DataEditController::setUndoStack(QUndoStack* undoStack)
{
    d->undoStack = undoStack;
}

MacroCommand* DataEditController::currentMacro() const
{
    return d->macros.empty() ? nullptr : d->macros.back();
}

void DataEditController::startMacro(const QString& text)
{
    if (d->macros.empty())
        d->context = nullptr;
    d->macros.push_back(new MacroCommand(text, d->context, currentMacro()));
}

void DataEditController::startImmediateMacro(const QString& text, DataContext* context)
{
    if (d->macros.empty())
        d->context = nullptr;
    if (currentMacro()) {
        startMacro(text);
        return;
    }
    d->context = context;
    d->macros.push_back(nullptr);
    QUndoCommand* marker = createCommand(MacroBeginMarker{context}, text);
    if (d->undoStack) {
        d->undoStack->beginMacro(text);
        d->undoStack->push(marker);
    } else {
        marker->redo();
        delete marker;
    }
}

void DataEditController::closeImmediateMacro()
{
    QUndoCommand* marker = createCommand(MacroEndMarker{d->context}, QString());
    if (d->undoStack) {
        d->undoStack->push(marker);
        d->undoStack->endMacro();
    } else {
        marker->redo();
        delete marker;
    }
}

void DataEditController::endMacro()
{
    if (d->macros.empty())
        return;
    MacroCommand* macro = d->macros.back();
    d->macros.pop_back();
    if (!macro) {
        closeImmediateMacro();
        return;
    }
    macro->setContext(d->context);
    if (macro->childCount() > 0)
        pushCommand(macro);
    else if (!currentMacro())
        delete macro; // an empty nested macro stays an empty child of its parent
}

void DataEditController::cancelMacro()
{
    if (d->macros.empty())
        return;
    MacroCommand* macro = d->macros.back();
    d->macros.pop_back();
    if (!macro) {
        // Its changes have taken effect already: close it properly.
        closeImmediateMacro();
        return;
    }
    if (!currentMacro())
        delete macro; // nothing in it has run
}

void DataEditController::setMergeId(const QString& text, std::uint64_t id)
{
    if (id == 0) {
        d->merge.reset();
        return;
    }
    mergeIdCounter = std::max(mergeIdCounter, id + 1);
    d->merge = std::make_pair(text, id);
}

std::uint64_t DataEditController::mergeId() const
{
    return d->merge ? d->merge->second : 0;
}

std::uint64_t DataEditController::newMergeId()
{
    const std::uint64_t id = mergeIdCounter == 0 ? 1 : mergeIdCounter;
    mergeIdCounter = id + 1;
    return id;
}

QUndoCommand* DataEditController::createCommand(ChangeRecord record, const QString& text)
{
    const QString commandText = d->merge && !d->merge->first.isEmpty() ? d->merge->first : text;
    return new UberCommand(std::move(record), commandText, currentMacro(), mergeId());
}

void DataEditController::applyChange(ChangeRecord record, const QString& text)
{
    const bool insideMacro = currentMacro() != nullptr;
    auto* command = static_cast<UberCommand*>(createCommand(std::move(record), text));
    DataContext* context = nullptr;
    try {
        context = command->context();
    } catch (...) {
        // A command inside a macro is already its child and cannot be taken
        // back out; run later, it does nothing. Anything else goes now.
        if (!insideMacro)
            delete command;
        throw;
    }
    if (context && !d->macros.empty())
        d->context = context;
    pushCommand(command);
}

void DataEditController::pushCommand(QUndoCommand* command)
{
    if (MacroCommand* macro = currentMacro()) {
        for (int i = 0; i < macro->childCount(); ++i) {
            if (macro->child(i) == command)
                return; // it runs with the macro
        }
        dbgError(dataModifierChannel) << "Pushed command has a wrong parent, aborted.";
        delete command;
        return;
    }
    auto* uber = dynamic_cast<UberCommand*>(command);
    // A change that failed did nothing: it must not become an undo step.
    if (uber && !uber->applyBeforePush()) {
        delete command;
        return;
    }
    if (d->undoStack) {
        d->undoStack->push(command);
        return;
    }
    if (!uber)
        command->redo();
    delete command;
}

void DataEditController::setObjectPrimitive(const Object& target, const QString& member, const Primitive& value,
                                            const QString& text)
{
    applyChange(SetObjectPrimitiveChange(target, member, value), orDefault(text, member));
}

void DataEditController::setObjectPrimitive(Object&& target, const QString& member, Primitive&& value,
                                            const QString& text)
{
    applyChange(SetObjectPrimitiveChange(std::move(target), member, std::move(value)), orDefault(text, member));
}

void DataEditController::setStructPrimitive(const Struct& target, const QString& member, const Primitive& value,
                                            const QString& text)
{
    applyChange(SetStructPrimitiveChange(target, member, value), orDefault(text, member));
}

void DataEditController::setStructPrimitive(Struct&& target, const QString& member, Primitive&& value,
                                            const QString& text)
{
    applyChange(SetStructPrimitiveChange(std::move(target), member, std::move(value)), orDefault(text, member));
}

void DataEditController::setObject(const Object& target, const QString& member, const Object& value,
                                   const QString& text)
{
    applyChange(SetObjectChange(target, member, value), orDefault(text, member));
}

void DataEditController::setStruct(const Object& target, const QString& member, const Struct& value,
                                   const QString& text)
{
    applyChange(SetStructChange(target, member, value), orDefault(text, member));
}

void DataEditController::setStructArray(const Object& target, const QString& member, std::vector<Struct> values,
                                        const QString& text)
{
    applyChange(SetStructArrayChange(target, member, std::move(values)),
                orDefault(text, QStringLiteral("Reset %1").arg(member)));
}

void DataEditController::addObject(const Object& target, const QString& member, int index, const Object& value,
                                   const QString& text)
{
    applyChange(InsertObjectChange(target, member, index, value), orDefault(text, QStringLiteral("Add to %1").arg(member)));
}

void DataEditController::addStruct(const Object& target, const QString& member, int index, const Struct& value,
                                   const QString& text)
{
    applyChange(InsertStructChange(target, member, index, value), orDefault(text, QStringLiteral("Add to %1").arg(member)));
}

void DataEditController::removeObject(const Object& target, const QString& member, int index, const QString& text)
{
    applyChange(RemoveObjectChange(target, member, index), orDefault(text, QStringLiteral("Remove from %1").arg(member)));
}

void DataEditController::removeStruct(const Object& target, const QString& member, int index, const QString& text)
{
    applyChange(RemoveStructChange(target, member, index), orDefault(text, QStringLiteral("Remove from %1").arg(member)));
}

void DataEditController::setUserProperty(const Object& target, const QString& name, const QVariant& value,
                                         const QString& text)
{
    applyChange(SetUserPropertyChange(target, name, value), orDefault(text, name));
}

void resetUndoStack(QUndoStack* undoStack)
{
    if (!undoStack)
        return;
    undoStack->clear();
    undoStack->resetClean();
}

DataEditControllerRef::DataEditControllerRef(DataEditController* controller, QUndoStack* undoStack)
{
    if (!controller || (undoStack && undoStack != controller->undoStack())) {
        m_own = std::make_unique<DataEditController>(undoStack);
        m_controller = m_own.get();
    } else {
        m_controller = controller;
    }
}

DataEditControllerRef::~DataEditControllerRef() = default;

} // namespace Zdk
