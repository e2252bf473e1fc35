#pragma once

#include <array>
#include <optional>

namespace mesh {
class Mesh;
}

namespace pack {

// One chart placed in UV space: rotation about the origin, uniform scale,
// then translation, plus the UV tile it was assigned to. The chart's own
// vertex UVs stay as they are until the placement is applied.
class Island
{
public:
    // Column-major 2 by 3: s cos, s sin, -s sin, s cos, x, y.
    using Placement = std::array<float, 6>;

    explicit Island(mesh::Mesh& chart) : m_chart(&chart) {}

    mesh::Mesh& chart() const { return *m_chart; }

    float angle() const { return m_angle; }
    void setAngle(float angle) { m_angle = angle; }
    float x() const { return m_x; }
    float y() const { return m_y; }
    void setPosition(float x, float y)
    {
        m_x = x;
        m_y = y;
    }
    float uniformScale() const { return m_scale; }
    void setUniformScale(float scale) { m_scale = scale; }
    int uvTileIndex() const { return m_uvTileIndex; }
    void setUvTileIndex(int index) { m_uvTileIndex = index; }

    Placement placement() const;
    // Rewrites the chart's vertex UVs through the placement; NaN stays NaN.
    void applyPlacement();

    // UV area of the chart as it was on first use, then cached.
    float uvArea() const;
    // Every vertex has UVs and the UV area is above 0.
    bool isValidForPacking() const;

private:
    float m_angle = 0.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
    mesh::Mesh* m_chart;
    float m_scale = 1.0f;
    int m_uvTileIndex = -1;
    mutable std::optional<float> m_uvArea;
};

} // namespace pack
