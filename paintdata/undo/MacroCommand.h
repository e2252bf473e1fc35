#pragma once
// Groups child commands into one undo step. A top-level macro brackets its
// children's changes with ChangeGroupBegin and ChangeGroupEnd; a nested one
// sends nothing of its own.

#include <QUndoCommand>

namespace Zdk {

class DataContext;

class MacroCommand : public QUndoCommand
{
public:
    MacroCommand(const QString& text, DataContext* context, QUndoCommand* parent = nullptr);
    ~MacroCommand() override;

    void undo() override;
    void redo() override;

    void setContext(DataContext* context) { m_context = context; }
    DataContext* context() const { return m_context; }
    QUndoCommand* parentMacro() const { return m_parent; }

private:
    QUndoCommand* m_parent = nullptr;
    DataContext* m_context = nullptr;
};

} // namespace Zdk
