#include "uvsdk/api/Island.h"

#include "uvsdk/mesh/Mesh.h"

#include <cmath>

namespace pack {

Island::Placement Island::placement() const
{
    const float c = std::cos(m_angle);
    const float s = std::sin(m_angle);
    return {c * m_scale, s * m_scale, -s * m_scale, c * m_scale, m_x, m_y};
}

void Island::applyPlacement()
{
    const Placement m = placement();
    for (mesh::Vertex* vertex : m_chart->vertices()) {
        const float u = vertex->uv().x();
        const float v = vertex->uv().y();
        vertex->setUV((m[2] * v + m[0] * u) + m[4], (m[3] * v + m[1] * u) + m[5]);
    }
}

float Island::uvArea() const
{
    if (!m_uvArea)
        m_uvArea = m_chart->uvArea();
    return *m_uvArea;
}

bool Island::isValidForPacking() const
{
    return m_chart->allVerticesHaveUVs() && uvArea() > 0.0f;
}

} // namespace pack
