#include "uvsdk/report/ProgressNode.h"

namespace unwrap {
namespace {

// Overall fraction at the start of each stage: preparation, seaming,
// parameterization, packing.
constexpr float kStageTable[ProgressNode::kNbStages + 1] = {0.0f, 0.05f, 0.45f, 0.75f, 1.0f};

} // namespace

ProgressNode::ProgressNode(Reporter& reporter)
    : m_nbSteps(kNbStages)
    , m_parent(nullptr)
    , m_reporter(&reporter)
{
    report();
}

ProgressNode::ProgressNode(ProgressNode& parent, uint32_t nbSteps)
    : m_nbSteps(nbSteps)
    , m_parent(&parent)
    , m_reporter(parent.m_reporter)
{
    parent.m_child = this;
}

ProgressNode::~ProgressNode()
{
    if (!m_parent)
        return;
    m_parent->m_child = nullptr;
    m_parent->step();
}

void ProgressNode::advance()
{
    step();
}

void ProgressNode::complete()
{
    m_current = m_nbSteps;
    report();
}

void ProgressNode::step()
{
    ++m_current;
    if (!m_parent)
        m_reporter->setStage(static_cast<int32_t>(m_current));
    // The last step reports nothing: the level above reports when this one ends.
    if (m_current < m_nbSteps)
        report();
}

float ProgressNode::fraction() const
{
    float within = 0.0f;
    const ProgressNode* node = this;
    for (; node->m_parent; node = node->m_parent) {
        // An empty level stays at the start of its parent's step.
        within = node->m_nbSteps == 0
            ? 0.0f
            : (static_cast<float>(node->m_current) + within) / static_cast<float>(node->m_nbSteps);
    }
    const uint32_t stage = node->m_current;
    if (stage >= kNbStages)
        return 1.0f;
    return kStageTable[stage] + (kStageTable[stage + 1] - kStageTable[stage]) * within;
}

void ProgressNode::report() const
{
    m_reporter->progress(fraction());
}

} // namespace unwrap
