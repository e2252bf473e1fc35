#pragma once
// Distortion energies of a triangle's map from its 3D frame to UV space, as
// functions of the map's singular values s1 >= s2 > 0, and the statistics
// record that summarises one energy over a mesh.

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace mesh::metrics {

enum class EnergyType : std::int32_t {
    Authalic = 0,  // area: p + 1/p with p = s1 s2
    Conformal = 1, // angle: r + 1/r with r = s1 / s2
    Isometric = 2, // length: max(s1, 1/s2)
};

// Null for a value that is no energy.
const char* toString(EnergyType energy);

template <EnergyType E, typename T>
T evaluateEnergy(T s1, T s2)
{
    if constexpr (E == EnergyType::Conformal) {
        const T r = s1 / s2;
        return T(1) / r + r;
    } else if constexpr (E == EnergyType::Isometric) {
        const T u = T(1) / s2;
        return u > s1 ? u : s1;
    } else {
        const T p = s1 * s2;
        return T(1) / p + p;
    }
}

// Running minimum, maximum, sum and population variance of a sample stream.
template <typename T>
struct Accumulator {
    T min = std::numeric_limits<T>::max();
    T max = -std::numeric_limits<T>::max();
    std::uint64_t count = 0;
    T sum = T(0);
    T variance = T(0);

    void add(T x)
    {
        if (x < min)
            min = x;
        if (x > max)
            max = x;
        ++count;
        sum += x;
        if (count > 1) {
            const T n = static_cast<T>(count);
            const T d = x - sum / n;
            variance = variance * (n - T(1)) / n + d * d / (n - T(1));
        }
    }
};

template <typename T>
struct Statistics {
    EnergyType energy = EnergyType::Isometric;
    T min = T(0);
    T max = T(0);
    T mean = T(0);
    T variance = T(0);

    // Authalic and conformal energies halved, so that an undistorted
    // triangle reads 1 for every energy.
    Statistics normalized() const
    {
        Statistics copy = *this;
        if (energy == EnergyType::Authalic || energy == EnergyType::Conformal)
            copy.scale(T(0.5));
        return copy;
    }
    void scale(T factor)
    {
        min *= factor;
        max *= factor;
        mean *= factor;
        variance *= factor * factor;
    }
    bool isValid() const
    {
        auto fine = [](T v) { return !std::isnan(v) && !(v < T(0)); };
        return fine(min) && fine(max) && fine(mean) && !(variance < T(0));
    }
};

template <typename T>
Statistics<T> makeStatistics(EnergyType energy, const Accumulator<T>& a)
{
    return {energy, a.min, a.max, a.sum / static_cast<T>(a.count), a.variance};
}

template <typename T>
std::ostream& operator<<(std::ostream& stream, const Statistics<T>& s)
{
    const char* name = toString(s.energy);
    return stream << "[ energy=" << (name ? name : "unknown") << " min=" << s.min << " max=" << s.max
                  << " mean=" << s.mean << " variance=" << s.variance << " ]";
}

// Halves the authalic and conformal values of one triangle's energies, given
// in the order of the list.
template <typename T, EnergyType... Es>
void normalizeEnergies(T (&values)[sizeof...(Es)])
{
    std::size_t i = 0;
    ((values[i] *= (Es == EnergyType::Isometric ? T(1) : T(0.5)), ++i), ...);
}

} // namespace mesh::metrics
