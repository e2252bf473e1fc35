#include "kxapplicationstate/ProgressSharedState.h"

#include <boost/fiber/context.hpp>

#include <QThread>

#include <algorithm>
#include <stdexcept>

namespace Zdk {

namespace {

// The running fibre of this thread (its main fibre outside any other), or
// the thread itself where no fibre was ever made.
const void* currentContext()
{
    if (const void* fibre = boost::fibers::context::active())
        return fibre;
    return QThread::currentThread();
}

void registerMetaTypes()
{
    static const bool done = [] {
        qRegisterMetaType<ProcessState>("ProcessState");
        qRegisterMetaType<ProcessState>("Zdk::ProcessState");
        qRegisterMetaType<ProgressSource>("ProgressNotifier");
        return true;
    }();
    (void)done;
}

} // namespace

ProgressSharedState::ProgressSharedState(std::any userData)
    : userData_(std::move(userData))
    , ownerContext_(currentContext())
{
    registerMetaTypes();
    states_.insert(QString(), ProcessState::Pending);
}

ProgressSharedState::~ProgressSharedState() = default;

const std::any& ProgressSharedState::userData() const
{
    return userData_;
}

bool ProgressSharedState::isOwnerContext() const
{
    return thread() == QThread::currentThread() && currentContext() == ownerContext_;
}

double ProgressSharedState::ratio(const Entry& entry, double carried)
{
    // A process announced with no steps is done as soon as it starts.
    if (entry.steps == 0)
        return 1.0;
    return std::clamp((entry.completed + carried) / entry.steps, 0.0, 1.0);
}

void ProgressSharedState::startProcess(const QString& id, int steps)
{
    stack_.append({id, 0, steps});
    states_.insert(id, ProcessState::Running);
    emit processStateChanged(id, ProcessState::Running);
    emit progressChanged(id, steps < 0 ? -1.0 : 0.0);
}

void ProgressSharedState::updateProgress(const QString&, int completed)
{
    if (stack_.isEmpty())
        return;
    stack_.last().completed = completed;
    emitStackProgress();
}

void ProgressSharedState::endProcess(const QString& id, ProcessState state)
{
    while (!stack_.isEmpty()) {
        const Entry ended = stack_.takeLast();
        states_.insert(ended.id, state);
        if (!stack_.isEmpty())
            stack_.last().completed += 1;
        emit progressChanged(ended.id, 1.0);
        emit processStateChanged(ended.id, state);
        if (ended.id == id) {
            emitStackProgress();
            return;
        }
    }
}

void ProgressSharedState::emitStackProgress()
{
    double carried = 0.0;
    for (auto entry = stack_.crbegin(); entry != stack_.crend(); ++entry) {
        carried = ratio(*entry, carried);
        emit progressChanged(entry->id, carried);
    }
}

double ProgressSharedState::progress(const QString& id) const
{
    auto found = states_.constFind(id);
    if (found == states_.constEnd())
        throw std::out_of_range("unknown process id");
    if (*found == ProcessState::Running && !stack_.isEmpty() && stack_.first().steps == -1)
        return -1.0;
    double carried = 0.0;
    for (auto entry = stack_.crbegin(); entry != stack_.crend(); ++entry) {
        carried = ratio(*entry, carried);
        if (entry->id == id)
            return carried;
    }
    return *found != ProcessState::Pending ? 1.0 : 0.0;
}

ProgressSource::ProgressSource(std::shared_ptr<ProgressSharedState> state)
    : state_(std::move(state))
{
}

void ProgressSource::startProcess(const QString& id, int steps) const
{
    if (!state_)
        return;
    const auto type = state_->isOwnerContext() ? Qt::DirectConnection : Qt::QueuedConnection;
    QMetaObject::invokeMethod(state_.get(), "startProcess", type, Q_ARG(QString, id), Q_ARG(int, steps));
}

void ProgressSource::updateProgress(const QString& id, int completed) const
{
    if (!state_)
        return;
    const auto type = state_->isOwnerContext() ? Qt::DirectConnection : Qt::QueuedConnection;
    QMetaObject::invokeMethod(state_.get(), "updateProgress", type, Q_ARG(QString, id), Q_ARG(int, completed));
}

void ProgressSource::endProcess(const QString& id, ProcessState state) const
{
    if (!state_)
        return;
    const auto type = state_->isOwnerContext() ? Qt::DirectConnection : Qt::QueuedConnection;
    QMetaObject::invokeMethod(state_.get(), "endProcess", type, Q_ARG(QString, id),
                              Q_ARG(Zdk::ProcessState, state));
}

double ProgressSource::progress(const QString& id) const
{
    return state_ ? state_->progress(id) : 0.0;
}

} // namespace Zdk
