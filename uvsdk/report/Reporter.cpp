#include "uvsdk/report/Reporter.h"

namespace unwrap {

void Reporter::message(int32_t kind, const void* payload)
{
    if (m_onMessage && m_onMessage(kind, payload, m_userData) != 0)
        m_cancelled = true;
}

void Reporter::progress(float fraction)
{
    if (m_onProgress && m_onProgress(m_stage, fraction, m_userData) != 0)
        m_cancelled = true;
}

} // namespace unwrap
