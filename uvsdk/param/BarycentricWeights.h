#pragma once
// The five weight policies of the fixed-boundary barycentric embedding. For
// one triangle, `terms` measures the corners (given in the face's own 2D
// frame) and `stamp` adds, for every free corner m, the diagonal entry
// -(wPrev + wNext) and its weights towards the next and the previous corner:
// a matrix entry when that corner is free, the weighted fixed position
// subtracted from row m of the right-hand side when it is fixed. Symmetric
// policies store only entries below the diagonal. Degenerate triangles are
// not tested here: their non-finite weights make the solve fail.

#include "uvsdk/param/Barycentric.h"

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include <array>
#include <cmath>
#include <vector>

namespace parameterize::barycentric {

template <typename T>
struct TriangleStamp {
    using Point2 = Eigen::Matrix<T, 2, 1>;
    std::array<std::int32_t, 3> index{-1, -1, -1}; // free index, -1 when fixed
    std::array<Point2, 3> fixedUV;                  // read for fixed corners only
    std::vector<Eigen::Triplet<T, int>>* triplets = nullptr;
    Eigen::Matrix<T, Eigen::Dynamic, 2>* rhs = nullptr;

    // Corner i's weights towards its next and previous corner.
    void corner(int i, T wNext, T wPrev, bool symmetric) const
    {
        const std::int32_t m = index[std::size_t(i)];
        if (m < 0)
            return;
        triplets->emplace_back(m, m, -(wPrev + wNext));
        toward(m, (i + 1) % 3, wNext, symmetric);
        toward(m, (i + 2) % 3, wPrev, symmetric);
    }

private:
    void toward(std::int32_t m, int j, T w, bool symmetric) const
    {
        const std::int32_t c = index[std::size_t(j)];
        if (c < 0) {
            (*rhs)(m, 0) -= w * fixedUV[std::size_t(j)].x();
            (*rhs)(m, 1) -= w * fixedUV[std::size_t(j)].y();
        } else if (!symmetric || c < m) {
            triplets->emplace_back(m, c, w);
        }
    }
};

template <typename T, typename W>
struct WeightPolicy;

template <typename T>
struct WeightPolicy<T, Weight::Tutte> {
    static constexpr bool symmetric = true;
    struct Terms {};
    static Terms terms(const std::array<Eigen::Matrix<T, 2, 1>, 3>&) { return {}; }
    static void stamp(const Terms&, const TriangleStamp<T>& s)
    {
        for (int i = 0; i < 3; ++i)
            s.corner(i, T(-1), T(-1), symmetric);
    }
};

template <typename T>
struct WeightPolicy<T, Weight::MeanValue> {
    static constexpr bool symmetric = false;
    struct Terms {
        std::array<T, 3> tanHalfAngle; // at each corner
        std::array<T, 3> invLength;    // of the edge ending at each corner
    };
    static Terms terms(const std::array<Eigen::Matrix<T, 2, 1>, 3>& p)
    {
        Terms t;
        std::array<Eigen::Matrix<T, 2, 1>, 3> e;
        for (int k = 0; k < 3; ++k) {
            const Eigen::Matrix<T, 2, 1> d = p[std::size_t(k)] - p[std::size_t((k + 2) % 3)];
            t.invLength[std::size_t(k)] = T(1) / std::sqrt(d.squaredNorm());
            e[std::size_t(k)] = t.invLength[std::size_t(k)] * d;
        }
        for (int k = 0; k < 3; ++k) {
            const auto& a = e[std::size_t(k)];
            const auto& b = e[std::size_t((k + 1) % 3)];
            t.tanHalfAngle[std::size_t(k)] = (T(1) - (-a.x() * b.x() + -a.y() * b.y())) / (a.x() * b.y() - a.y() * b.x());
        }
        return t;
    }
    static void stamp(const Terms& t, const TriangleStamp<T>& s)
    {
        for (int i = 0; i < 3; ++i) {
            const T c = -t.tanHalfAngle[std::size_t(i)];
            s.corner(i, c * t.invLength[std::size_t((i + 1) % 3)], c * t.invLength[std::size_t(i)], symmetric);
        }
    }
};

template <typename T>
struct WeightPolicy<T, Weight::Wachspress> {
    static constexpr bool symmetric = false;
    struct Terms {
        std::array<T, 3> cotAngle;    // at each corner
        std::array<T, 3> invSqLength; // of the edge ending at each corner
    };
    static Terms terms(const std::array<Eigen::Matrix<T, 2, 1>, 3>& p)
    {
        Terms t;
        std::array<Eigen::Matrix<T, 2, 1>, 3> e;
        for (int k = 0; k < 3; ++k) {
            const Eigen::Matrix<T, 2, 1> d = p[std::size_t(k)] - p[std::size_t((k + 2) % 3)];
            t.invSqLength[std::size_t(k)] = T(1) / d.squaredNorm();
            e[std::size_t(k)] = d * std::sqrt(t.invSqLength[std::size_t(k)]);
        }
        for (int k = 0; k < 3; ++k) {
            const auto& a = e[std::size_t(k)];
            const auto& b = e[std::size_t((k + 1) % 3)];
            t.cotAngle[std::size_t(k)] = (-a.x() * b.x() + -a.y() * b.y()) / (a.x() * b.y() - b.x() * a.y());
        }
        return t;
    }
    static void stamp(const Terms& t, const TriangleStamp<T>& s)
    {
        for (int i = 0; i < 3; ++i) {
            const T c = -t.cotAngle[std::size_t(i)];
            s.corner(i, c * t.invSqLength[std::size_t((i + 1) % 3)], c * t.invSqLength[std::size_t(i)], symmetric);
        }
    }
};

template <typename T>
struct WeightPolicy<T, Weight::DiscreteHarmonicCoordinates> {
    // Symmetric in value, but every entry is stored.
    static constexpr bool symmetric = false;
    struct Terms {
        std::array<T, 3> cotAngle;
    };
    static Terms terms(const std::array<Eigen::Matrix<T, 2, 1>, 3>& p)
    {
        Terms t;
        std::array<Eigen::Matrix<T, 2, 1>, 3> e;
        for (int k = 0; k < 3; ++k) {
            const Eigen::Matrix<T, 2, 1> d = p[std::size_t(k)] - p[std::size_t((k + 2) % 3)];
            const T s = d.squaredNorm();
            e[std::size_t(k)] = s > T(0) ? Eigen::Matrix<T, 2, 1>(d.x() / std::sqrt(s), d.y() / std::sqrt(s)) : d;
        }
        for (int k = 0; k < 3; ++k) {
            const auto& a = e[std::size_t(k)];
            const auto& b = e[std::size_t((k + 1) % 3)];
            t.cotAngle[std::size_t(k)] = (-a.x() * b.x() + -a.y() * b.y()) / (a.x() * b.y() - a.y() * b.x());
        }
        return t;
    }
    static void stamp(const Terms& t, const TriangleStamp<T>& s)
    {
        for (int i = 0; i < 3; ++i)
            s.corner(i, -t.cotAngle[std::size_t((i + 2) % 3)], -t.cotAngle[std::size_t((i + 1) % 3)], symmetric);
    }
};

template <typename T>
struct WeightPolicy<T, Weight::BiHarmonic> {
    static constexpr bool symmetric = true;
    struct Terms {
        T invArea;
        std::array<T, 3> sqLength; // of the edge ending at each corner
    };
    static Terms terms(const std::array<Eigen::Matrix<T, 2, 1>, 3>& p)
    {
        Terms t;
        std::array<T, 3> length;
        for (int k = 0; k < 3; ++k) {
            t.sqLength[std::size_t(k)] = (p[std::size_t(k)] - p[std::size_t((k + 2) % 3)]).squaredNorm();
            length[std::size_t(k)] = std::sqrt(t.sqLength[std::size_t(k)]);
        }
        const T s = ((length[0] + length[1]) + length[2]) * T(0.5);
        const T heron = (((s - length[0]) * s) * (s - length[1])) * (s - length[2]);
        t.invArea = T(1) / std::sqrt(heron);
        return t;
    }
    static void stamp(const Terms& t, const TriangleStamp<T>& s)
    {
        const T q = -t.invArea;
        for (int i = 0; i < 3; ++i) {
            const T li = t.sqLength[std::size_t(i)];
            const T ln = t.sqLength[std::size_t((i + 1) % 3)];
            const T lp = t.sqLength[std::size_t((i + 2) % 3)];
            s.corner(i, ((li + lp) - ln) * q, ((lp + ln) - li) * q, symmetric);
        }
    }
};

} // namespace parameterize::barycentric
