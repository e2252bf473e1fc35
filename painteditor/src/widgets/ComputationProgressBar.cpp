#include "painteditor/src/widgets/ComputationProgressBar.h"

#include "kxapplicationstate/ApplicationSerialQueue.h"
#include "painteditor/seams/PaintViewerCore.h"

#include <QProgressBar>

#include <cmath>

namespace Zdk {

namespace {

constexpr int kScale = 1000;

} // namespace

ComputationProgressBar::ComputationProgressBar(ApplicationSerialQueue* queue)
    : bar_(new QProgressBar)
{
    bar_->setMaximumHeight(8);
    bar_->setTextVisible(false);
    bar_->setMaximum(kScale);
    bar_->setValue(0);
    // Processes report from fibres and threads: the state must cross queued connections.
    qRegisterMetaType<ProcessState>("Zdk::ProgressSharedState::ProcessState");
    if (queue != nullptr) {
        QObject::connect(queue, &ApplicationSerialQueue::processAboutToStart, bar_,
                         [this](TaskAttribs::Identifier, std::stop_source, ProgressNotifier progress) {
                             onProcessAboutToStart(progress);
                         });
    }
}

ComputationProgressBar::~ComputationProgressBar()
{
    delete bar_.data();
}

QProgressBar* ComputationProgressBar::widget() const
{
    return bar_;
}

void ComputationProgressBar::connectEngine(PaintViewerCore* core)
{
    if (core == nullptr || bar_.isNull())
        return;
    QObject::connect(core, &PaintViewerCore::computationProgress, bar_,
                     [this](float progress) { onComputationProgress(progress); });
}

void ComputationProgressBar::onProcessAboutToStart(const ProgressSource& progress)
{
    ProgressSharedState* state = progress.state();
    if (state == nullptr || bar_.isNull())
        return;
    QObject::connect(state, &ProgressSharedState::processStateChanged, bar_,
                     [this](const QString& step, ProcessState processState) {
                         onProcessStateChanged(step, static_cast<int>(processState));
                     });
    QObject::connect(state, &ProgressSharedState::progressChanged, bar_,
                     [this](const QString& step, double value) { onProcessProgress(step, value); });
}

void ComputationProgressBar::onProcessStateChanged(const QString& step, int state)
{
    // Steps of a process report under their own names; only the whole process counts here.
    if (!step.isEmpty())
        return;
    if (state == static_cast<int>(ProcessState::Running))
        mode_ = SerialProcess;
    else if (state >= static_cast<int>(ProcessState::Canceled) && state <= static_cast<int>(ProcessState::Successed))
        mode_ = Idle;
    else
        return;
    // Starting and ending both leave an empty bar of the usual scale.
    if (bar_) {
        bar_->setMaximum(kScale);
        bar_->setValue(0);
    }
}

void ComputationProgressBar::onProcessProgress(const QString& step, double progress)
{
    if (!step.isEmpty() || bar_.isNull())
        return;
    if (progress < 0.0) {
        bar_->setMaximum(0);
        return;
    }
    bar_->setValue(static_cast<int>(std::min(progress, 1.0) * kScale));
}

void ComputationProgressBar::onComputationProgress(float progress)
{
    if (mode_ == SerialProcess)
        return;
    // NaN is neither zero nor a fraction: busy, like an unknown progress.
    mode_ = progress != 0.0f ? EngineComputation : Idle;
    if (bar_.isNull())
        return;
    if (progress >= 0.0f) {
        bar_->setMaximum(kScale);
        bar_->setValue(static_cast<int>(std::floor(std::min(progress, 1.0f) * kScale + 0.5f)));
    } else {
        bar_->setMaximum(0);
    }
}

} // namespace Zdk
