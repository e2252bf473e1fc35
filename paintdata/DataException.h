#pragma once

#include <boost/format.hpp>

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace Zdk {

// The exception of the data model. With arguments, the message is a boost.format
// pattern whose placeholders ("%1%", "%2%" ...) they fill; without, it is kept as given.
class DataException : public std::exception
{
public:
    explicit DataException(std::string message) : m_message(std::move(message)) {}

    template<class First, class... Rest>
    DataException(const std::string& pattern, const First& first, const Rest&... rest)
        : m_message(format(pattern, first, rest...))
    {
    }

    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& message() const noexcept { return m_message; }

private:
    template<class... Args>
    static std::string format(const std::string& pattern, const Args&... args)
    {
        boost::format formatter(pattern);
        formatter.exceptions(boost::io::no_error_bits);
        (formatter % ... % args);
        return formatter.str();
    }

    std::string m_message;
};

// Stored data written by a newer program than this one.
class DataDecodeTooRecent : public DataException
{
public:
    DataDecodeTooRecent(std::uint32_t dataVersion, std::uint32_t runtimeVersion)
        : DataException("Data version (%1%) is more recent than the runtime version (%2%)", dataVersion, runtimeVersion),
          m_runtimeVersion(runtimeVersion), m_dataVersion(dataVersion)
    {
    }

    std::uint32_t runtimeVersion() const noexcept { return m_runtimeVersion; }
    std::uint32_t dataVersion() const noexcept { return m_dataVersion; }

private:
    std::uint32_t m_runtimeVersion;
    std::uint32_t m_dataVersion;
};

} // namespace Zdk
