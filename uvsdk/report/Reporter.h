#pragma once

#include "plessa_sdk.h"

#include <cstdint>

namespace unwrap {

// Holds the caller's callbacks for one unwrap call. A callback that answers
// nonzero sets the cancellation flag, which is never cleared.
class Reporter
{
public:
    Reporter(plessa_unwrap_message_callback onMessage, plessa_unwrap_progress_callback onProgress, void* userData)
        : m_onMessage(onMessage)
        , m_onProgress(onProgress)
        , m_userData(userData)
    {
    }

    void message(int32_t kind, const void* payload);
    void progress(float fraction);

    void meshInfo(const plessa_unwrap_mesh_info& info) { message(PLESSA_UNWRAP_MESH_INFO, &info); }
    void seamingBegin(const plessa_unwrap_mesh_ref& mesh) { message(PLESSA_UNWRAP_SEAMING_BEGIN, &mesh); }
    void seamingEnd(const plessa_unwrap_mesh_ref& mesh) { message(PLESSA_UNWRAP_SEAMING_END, &mesh); }
    void passBegin(const plessa_unwrap_pass_result& pass) { message(PLESSA_UNWRAP_PASS_BEGIN, &pass); }
    void passEnd(const plessa_unwrap_pass_result& pass) { message(PLESSA_UNWRAP_PASS_END, &pass); }
    void packingBegin(const plessa_unwrap_packing_info& info) { message(PLESSA_UNWRAP_PACKING_BEGIN, &info); }
    void packingEnd(const plessa_unwrap_packing_result& result) { message(PLESSA_UNWRAP_PACKING_END, &result); }
    // The payload is the address of a pointer to the text.
    void error(const char* text) { message(PLESSA_UNWRAP_ERROR, &text); }

    int32_t stage() const { return m_stage; }
    void setStage(int32_t stage) { m_stage = stage; }
    bool isCancelled() const { return m_cancelled; }

private:
    plessa_unwrap_message_callback m_onMessage;
    plessa_unwrap_progress_callback m_onProgress;
    void* m_userData;
    int32_t m_stage = 0;
    bool m_cancelled = false;
};

} // namespace unwrap
