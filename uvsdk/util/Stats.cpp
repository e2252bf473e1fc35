#include "uvsdk/util/Stats.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/format.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <locale>

namespace utilities::stats {

namespace {

std::string fixed(double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

template <typename T>
std::string cell(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return fixed(value);
    else
        return std::to_string(value);
}

template <typename T>
void appendCumulative(std::vector<std::string>& cells, const Cumulative<T>& c)
{
    cells.push_back(fixed(c.weightSum));
    cells.push_back(cell(c.min));
    cells.push_back(cell(c.max));
    cells.push_back(fixed(c.weightedSum));
}

const std::string& timeUnit()
{
    static const std::string unit = boost::algorithm::to_upper_copy(std::string("ms"), std::locale());
    return unit;
}

void emit(const std::string& category, const CategoryStats& stats, const StatsCallback& callback)
{
    const std::string upper = boost::algorithm::to_upper_copy(category, std::locale());
    std::vector<std::string> cells;
    for (const auto& [name, value] : stats.unsignedNumerical) {
        cells.push_back(name);
        cells.push_back(std::to_string(value));
    }
    for (const auto& [name, value] : stats.realNumerical) {
        cells.push_back(name);
        cells.push_back(fixed(value));
    }
    callback((boost::format("STATS_%1%_NUMERICAL") % upper).str(), cells);

    cells.clear();
    for (const auto& [name, value] : stats.unsignedCumulative) {
        cells.push_back(name);
        appendCumulative(cells, value);
    }
    for (const auto& [name, value] : stats.realCumulative) {
        cells.push_back(name);
        appendCumulative(cells, value);
    }
    callback((boost::format("STATS_%1%_CUMULATIVE") % upper).str(), cells);

    cells.clear();
    for (const auto& [name, t] : stats.timing) {
        cells.insert(cells.end(), {name + "_wall", std::to_string(t.wall), name + "_user", std::to_string(t.user),
                                   name + "_sys", std::to_string(t.system)});
    }
    callback((boost::format("STATS_%1%_TIMING_%2%") % upper % timeUnit()).str(), cells);

    cells.clear();
    for (const auto& [name, t] : stats.cumulativeTiming) {
        cells.push_back(name + "_wall");
        appendCumulative(cells, t.wall);
        cells.push_back(name + "_user");
        appendCumulative(cells, t.user);
        cells.push_back(name + "_sys");
        appendCumulative(cells, t.system);
    }
    callback((boost::format("STATS_%1%_CUMULATIVE_TIMING_%2%") % upper % timeUnit()).str(), cells);
}

// User and system CPU time of the whole process, in nanoseconds.
void processTimes(std::int64_t& user, std::int64_t& system)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    user = std::int64_t(usage.ru_utime.tv_sec) * 1000000000 + std::int64_t(usage.ru_utime.tv_usec) * 1000;
    system = std::int64_t(usage.ru_stime.tv_sec) * 1000000000 + std::int64_t(usage.ru_stime.tv_usec) * 1000;
}

} // namespace

bool CategoryStats::isEmpty() const
{
    return unsignedCumulative.empty() && realCumulative.empty() && unsignedNumerical.empty() &&
           realNumerical.empty() && cumulativeTiming.empty() && timing.empty();
}

StatsRegistry& StatsRegistry::instance()
{
    static StatsRegistry registry;
    return registry;
}

void StatsRegistry::enable()
{
    std::lock_guard lock(mutex_);
    categories_.clear();
    enabled_ = true;
}

void StatsRegistry::disable()
{
    std::lock_guard lock(mutex_);
    categories_.clear();
    enabled_ = false;
}

template <typename F>
void StatsRegistry::record(const std::string& category, F&& update)
{
    if (!isEnabled())
        return;
    std::lock_guard lock(mutex_);
    update(categories_[category]);
}

void StatsRegistry::addCumulative(const std::string& category, const std::string& name, std::uint32_t value,
                                  double weight)
{
    record(category, [&](CategoryStats& s) { s.unsignedCumulative[name].add(value, weight); });
}

void StatsRegistry::addCumulative(const std::string& category, const std::string& name, double value, double weight)
{
    record(category, [&](CategoryStats& s) { s.realCumulative[name].add(value, weight); });
}

void StatsRegistry::setNumerical(const std::string& category, const std::string& name, std::uint32_t value)
{
    record(category, [&](CategoryStats& s) { s.unsignedNumerical[name] = value; });
}

void StatsRegistry::setNumerical(const std::string& category, const std::string& name, double value)
{
    record(category, [&](CategoryStats& s) { s.realNumerical[name] = value; });
}

void StatsRegistry::addCumulativeTiming(const std::string& category, const std::string& name, std::int64_t wall,
                                        std::int64_t user, std::int64_t system)
{
    record(category, [&](CategoryStats& s) {
        CumulativeTiming& t = s.cumulativeTiming[name];
        t.wall.add(wall, 1.0);
        t.user.add(user, 1.0);
        t.system.add(system, 1.0);
    });
}

void StatsRegistry::setTiming(const std::string& category, const std::string& name, std::int64_t wall,
                              std::int64_t user, std::int64_t system)
{
    record(category, [&](CategoryStats& s) { s.timing[name] = {wall, user, system}; });
}

void StatsRegistry::dump(const std::string& category, const StatsCallback& callback)
{
    std::lock_guard lock(mutex_);
    auto it = categories_.find(category);
    if (it == categories_.end())
        return;
    emit(it->first, it->second, callback);
    it->second = CategoryStats();
}

void StatsRegistry::dumpAll(const StatsCallback& callback)
{
    std::lock_guard lock(mutex_);
    for (const auto& [category, stats] : categories_)
        emit(category, stats, callback);
    categories_.clear();
}

void addCumulative(const std::string& category, const std::string& name, std::uint32_t value, double weight)
{
    StatsRegistry::instance().addCumulative(category, name, value, weight);
}

void addCumulative(const std::string& category, const std::string& name, double value, double weight)
{
    StatsRegistry::instance().addCumulative(category, name, value, weight);
}

void setNumerical(const std::string& category, const std::string& name, std::uint32_t value)
{
    StatsRegistry::instance().setNumerical(category, name, value);
}

void setNumerical(const std::string& category, const std::string& name, double value)
{
    StatsRegistry::instance().setNumerical(category, name, value);
}

ScopedTimer::ScopedTimer(std::string category, std::string name, bool cumulative)
    : category_(std::move(category)), name_(std::move(name)), cumulative_(cumulative),
      wallStart_(std::chrono::steady_clock::now())
{
    processTimes(userStart_, systemStart_);
}

ScopedTimer::~ScopedTimer()
{
    StatsRegistry& registry = StatsRegistry::instance();
    if (!registry.isEnabled())
        return;
    try {
        std::int64_t user = 0, system = 0;
        processTimes(user, system);
        const std::int64_t wall =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wallStart_).count();
        constexpr std::int64_t ms = 1000000;
        if (cumulative_)
            registry.addCumulativeTiming(category_, name_, wall / ms, (user - userStart_) / ms,
                                         (system - systemStart_) / ms);
        else
            registry.setTiming(category_, name_, wall / ms, (user - userStart_) / ms, (system - systemStart_) / ms);
    } catch (...) {
        // A timing that cannot be filed is lost; a destructor must not throw.
    }
}

} // namespace utilities::stats
