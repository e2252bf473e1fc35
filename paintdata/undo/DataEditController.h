#pragma once
// The one entry point through which editing code changes data undoably: each
// edit becomes an UberCommand on the undo stack (or is applied directly when
// there is none). Plain macros defer their changes until the outermost one
// closes and can be cancelled; immediate macros apply at once inside a
// QUndoStack macro. A merge id folds a run of edits into one undo step.

#include "paintdata/undo/ChangeRecord.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class QUndoCommand;
class QUndoStack;

namespace Zdk {

class MacroCommand;

class DataEditController
{
public:
    explicit DataEditController(QUndoStack* undoStack = nullptr);
    ~DataEditController();
    DataEditController(const DataEditController&) = delete;
    DataEditController& operator=(const DataEditController&) = delete;

    QUndoStack* undoStack() const;
    void setUndoStack(QUndoStack* undoStack);

    void startMacro(const QString& text);
    void startImmediateMacro(const QString& text, DataContext* context);
    void endMacro();
    void cancelMacro();

    // Id 0 clears the merge setting.
    void setMergeId(const QString& text, std::uint64_t id);
    std::uint64_t mergeId() const;
    static std::uint64_t newMergeId();

    void setObjectPrimitive(const Object& target, const QString& member, const Primitive& value, const QString& text = {});
    void setObjectPrimitive(Object&& target, const QString& member, Primitive&& value, const QString& text = {});
    void setStructPrimitive(const Struct& target, const QString& member, const Primitive& value, const QString& text = {});
    void setStructPrimitive(Struct&& target, const QString& member, Primitive&& value, const QString& text = {});
    void setObject(const Object& target, const QString& member, const Object& value, const QString& text = {});
    void setStruct(const Object& target, const QString& member, const Struct& value, const QString& text = {});
    void setStructArray(const Object& target, const QString& member, std::vector<Struct> values, const QString& text = {});
    // Index -1 appends.
    void addObject(const Object& target, const QString& member, int index, const Object& value, const QString& text = {});
    void addStruct(const Object& target, const QString& member, int index, const Struct& value, const QString& text = {});
    // Index -1 removes the last element.
    void removeObject(const Object& target, const QString& member, int index, const QString& text = {});
    void removeStruct(const Object& target, const QString& member, int index, const QString& text = {});
    void setUserProperty(const Object& target, const QString& name, const QVariant& value, const QString& text = {});

private:
    struct Private;

    MacroCommand* currentMacro() const;
    QUndoCommand* createCommand(ChangeRecord record, const QString& text);
    void applyChange(ChangeRecord record, const QString& text);
    void pushCommand(QUndoCommand* command);
    void closeImmediateMacro();

    std::unique_ptr<Private> d;
};

// Empties the stack and leaves it out of its clean state.
void resetUndoStack(QUndoStack* undoStack);

// The given controller when it edits the given stack, else one of its own on that stack.
class DataEditControllerRef
{
public:
    DataEditControllerRef(DataEditController* controller, QUndoStack* undoStack);
    ~DataEditControllerRef();

    DataEditController* get() const { return m_controller; }
    DataEditController* operator->() const { return m_controller; }
    DataEditController& operator*() const { return *m_controller; }

private:
    DataEditController* m_controller = nullptr;
    std::unique_ptr<DataEditController> m_own;
};

} // namespace Zdk
