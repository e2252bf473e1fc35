#include "paintdata/undo/MacroCommand.h"

#include "paintdata/model/DataContext.h"

namespace Zdk {

MacroCommand::MacroCommand(const QString& text, DataContext* context, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_parent(parent), m_context(context)
{
}

MacroCommand::~MacroCommand() = default;

void MacroCommand::redo()
{
    const bool bracket = !m_parent && m_context;
    if (bracket)
        m_context->notify(ChangeGroupBegin{m_context});
    QUndoCommand::redo();
    if (bracket)
        m_context->notify(ChangeGroupEnd{m_context});
}

void MacroCommand::undo()
{
    const bool bracket = !m_parent && m_context;
    if (bracket)
        m_context->notify(ChangeGroupBegin{m_context});
    QUndoCommand::undo();
    if (bracket)
        m_context->notify(ChangeGroupEnd{m_context});
}

} // namespace Zdk
