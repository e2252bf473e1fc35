#pragma once
// Process-wide registry of named statistics (counts, real values, weighted
// samples and timings) grouped by category, switched off by default, and a
// scoped timer that files the wall, user and system time of a piece of work.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace utilities::stats {

template <typename T>
struct Cumulative {
    double weightSum = 0.0;
    double weightedSum = 0.0;
    T min = std::numeric_limits<T>::max();
    T max = std::numeric_limits<T>::lowest();

    void add(T value, double weight)
    {
        weightSum += weight;
        weightedSum += static_cast<double>(value) * weight;
        if (value < min)
            min = value;
        if (value > max)
            max = value;
    }
};

struct Timing {
    std::int64_t wall = 0, user = 0, system = 0;
};

struct CumulativeTiming {
    Cumulative<std::int64_t> wall, user, system;
};

struct CategoryStats {
    std::map<std::string, Cumulative<std::uint32_t>> unsignedCumulative;
    std::map<std::string, Cumulative<double>> realCumulative;
    std::map<std::string, std::uint32_t> unsignedNumerical;
    std::map<std::string, double> realNumerical;
    std::map<std::string, CumulativeTiming> cumulativeTiming;
    std::map<std::string, Timing> timing;

    bool isEmpty() const;
};

using StatsCallback = std::function<void(const std::string& key, const std::vector<std::string>& cells)>;

class StatsRegistry {
public:
    static StatsRegistry& instance();

    bool isEnabled() const { return enabled_.load(std::memory_order_relaxed); }
    // Both discard everything recorded so far.
    void enable();
    void disable();

    void addCumulative(const std::string& category, const std::string& name, std::uint32_t value, double weight);
    void addCumulative(const std::string& category, const std::string& name, double value, double weight);
    void setNumerical(const std::string& category, const std::string& name, std::uint32_t value);
    void setNumerical(const std::string& category, const std::string& name, double value);
    void addCumulativeTiming(const std::string& category, const std::string& name, std::int64_t wall,
                             std::int64_t user, std::int64_t system);
    void setTiming(const std::string& category, const std::string& name, std::int64_t wall, std::int64_t user,
                   std::int64_t system);

    // Emits the category's four sections, then empties its statistics. The
    // callback runs under the registry's lock: it must not record or dump.
    void dump(const std::string& category, const StatsCallback& callback);
    void dumpAll(const StatsCallback& callback);

private:
    StatsRegistry() = default;
    template <typename F>
    void record(const std::string& category, F&& update);

    std::atomic<bool> enabled_{false};
    std::map<std::string, CategoryStats> categories_;
    std::mutex mutex_;
};

void addCumulative(const std::string& category, const std::string& name, std::uint32_t value, double weight);
void addCumulative(const std::string& category, const std::string& name, double value, double weight);
void setNumerical(const std::string& category, const std::string& name, std::uint32_t value);
void setNumerical(const std::string& category, const std::string& name, double value);

// Files elapsed wall, user and system milliseconds when destroyed, if the
// registry is enabled then.
class ScopedTimer {
public:
    ScopedTimer(std::string category, std::string name, bool cumulative);
    ~ScopedTimer();
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

private:
    std::string category_;
    std::string name_;
    bool cumulative_;
    std::chrono::steady_clock::time_point wallStart_;
    std::int64_t userStart_ = 0, systemStart_ = 0;
};

} // namespace utilities::stats
