#include "kxapplicationstate/ProjectDocumentErrors.h"

#include "kxapplicationstate/ApplicationLog.h"

#include <boost/core/demangle.hpp>

#include <exception>
#include <typeinfo>

namespace Zdk {

namespace {

void appendChain(const std::exception& e, std::string& text, int depth)
{
    text.append(std::size_t(depth) * 2, ' ');
    text += boost::core::demangle(typeid(e).name());
    text += ": ";
    text += e.what();
    text += '\n';
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        appendChain(inner, text, depth + 1);
    } catch (...) {
        text.append(std::size_t(depth + 1) * 2, ' ');
        text += "unknown exception\n";
    }
}

} // namespace

std::string exceptionChainText(const std::exception& e)
{
    std::string text;
    appendChain(e, text, 0);
    return text;
}

void printCurrentException(const char* channel)
{
    if (!std::current_exception())
        return;
    std::string text;
    try {
        throw;
    } catch (const std::exception& e) {
        text = exceptionChainText(e);
    } catch (...) {
        text = "unknown exception\n";
    }
    AppLog::dbgError(QString::fromLatin1(channel), QString::fromStdString(text).trimmed());
}

} // namespace Zdk
