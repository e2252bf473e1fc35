#pragma once
// The undo command of data changes: one or more change records, applied in
// order by redo and reverted in reverse order by undo. A command folds into
// the one before it when it sets the same member of the same target, or when
// both carry the same non-zero merge id.

#include "paintdata/undo/ChangeRecord.h"

#include <QUndoCommand>

#include <boost/container/small_vector.hpp>

#include <cstdint>

namespace Zdk {

class UberCommand : public QUndoCommand
{
public:
    using Records = boost::container::small_vector<ChangeRecord, 1>;

    UberCommand(ChangeRecord record, const QString& text, QUndoCommand* parent = nullptr, std::uint64_t mergeId = 0);
    ~UberCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return 4; }
    bool mergeWith(const QUndoCommand* other) override;

    // The context of the first record that yields one; throws DataException
    // for a null or detached target met before.
    DataContext* context() const;
    std::uint64_t mergeId() const { return m_mergeId; }
    const Records& records() const { return m_records; }

    // Runs the change once before the command goes on a stack; the stack's
    // own first redo is then skipped. False when the change failed and
    // nothing was done, so that the command is dropped instead of pushed.
    bool applyBeforePush();

private:
    void run(bool forward);

    Records m_records;
    // Whether each record's last redo took effect: undo reverts only those,
    // so a change that failed never makes its undo touch something else.
    boost::container::small_vector<bool, 1> m_applied;
    std::uint64_t m_mergeId = 0;
    bool m_hasRun = false;
    bool m_skipNextRedo = false;
};

} // namespace Zdk
