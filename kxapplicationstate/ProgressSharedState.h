#pragma once
// The progress of one long process and of its nested sub-processes, kept on
// the GUI thread and published as signals. Processes running elsewhere reach
// it through a ProgressSource, whose calls are queued unless they come from
// the fibre that created the state.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <any>
#include <memory>

namespace Zdk {

namespace ProcessStates {
Q_NAMESPACE
enum class ProcessState { Pending = 0, Running = 1, Canceled = 2, Failed = 3, Successed = 4 };
Q_ENUM_NS(ProcessState)
} // namespace ProcessStates
using ProcessStates::ProcessState;

class ProgressSharedState : public QObject {
    Q_OBJECT
public:
    explicit ProgressSharedState(std::any userData = {});
    ~ProgressSharedState() override;

    // -1 for a running process of indeterminate length; throws
    // std::out_of_range for an id never started.
    double progress(const QString& processId) const;
    const std::any& userData() const;
    // Whether the caller runs on the fibre (and thread) that created the state.
    bool isOwnerContext() const;

signals:
    void processStateChanged(const QString& process_id, Zdk::ProcessState state);
    void progressChanged(const QString& process_id, double progress);

public slots:
    void startProcess(const QString& subprocess_id, int steps_count);
    void updateProgress(const QString& subprocess_id, int completed_steps);
    void endProcess(const QString& subprocess_id, Zdk::ProcessState state);

private:
    struct Entry {
        QString id;
        int completed = 0;
        int steps = 0;
    };
    static double ratio(const Entry& entry, double carried);
    void emitStackProgress();

    QList<Entry> stack_;
    QHash<QString, ProcessState> states_;
    std::any userData_;
    const void* ownerContext_ = nullptr;
};

// The handle a process reports its progress through.
class ProgressSource {
public:
    ProgressSource() = default;
    explicit ProgressSource(std::shared_ptr<ProgressSharedState> state);

    void startProcess(const QString& id, int steps) const;
    void updateProgress(const QString& id, int completed) const;
    void endProcess(const QString& id, ProcessState state) const;
    double progress(const QString& id) const;
    ProgressSharedState* state() const { return state_.get(); }

private:
    std::shared_ptr<ProgressSharedState> state_;
};
using ProgressNotifier = ProgressSource;

} // namespace Zdk

Q_DECLARE_METATYPE(Zdk::ProgressSource)
