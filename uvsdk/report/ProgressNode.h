#pragma once

#include "uvsdk/report/Reporter.h"

#include <cstdint>

namespace unwrap {

// One level of nested work. The top node has the four unwrap stages, each
// with a fixed share of the overall progress; a child level splits one step
// of its parent evenly among its own steps and counts as one parent step when
// it is destroyed. Nodes nest strictly and live on the stack.
class ProgressNode
{
public:
    static constexpr uint32_t kNbStages = 4;

    // Top node; reports (stage 0, 0.0) at once.
    explicit ProgressNode(Reporter& reporter);
    // Child of `parent`; does not report.
    ProgressNode(ProgressNode& parent, uint32_t nbSteps);
    ~ProgressNode();

    ProgressNode(const ProgressNode&) = delete;
    ProgressNode& operator=(const ProgressNode&) = delete;

    void advance();
    void complete();
    bool isCancelled() const { return m_reporter->isCancelled(); }

    float fraction() const;

private:
    void step();
    void report() const;

    uint32_t m_nbSteps;
    ProgressNode* m_parent;
    Reporter* m_reporter;
    ProgressNode* m_child = nullptr;
    uint32_t m_current = 0;
};

} // namespace unwrap
