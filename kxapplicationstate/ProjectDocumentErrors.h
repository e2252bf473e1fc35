#pragma once
// The two failures of project documents. Both are thrown nested
// (std::throw_with_nested) so that callers can print the whole chain.
#include <stdexcept>
#include <string>

namespace Zdk {

class save_document_error : public std::runtime_error {
public:
    explicit save_document_error(const std::string& message)
        : std::runtime_error(message)
    {
    }
    explicit save_document_error(const char* message)
        : std::runtime_error(message)
    {
    }
};

class relocate_document_error : public std::runtime_error {
public:
    explicit relocate_document_error(const std::string& message)
        : std::runtime_error(message)
    {
    }
    explicit relocate_document_error(const char* message)
        : std::runtime_error(message)
    {
    }
};

// Prints the exception being handled, and every exception nested in it, on
// the developer error stream of `channel`. Does nothing outside a handler.
void printCurrentException(const char* channel = "Project");

// The same chain as text, one level a line (for messages and tests).
std::string exceptionChainText(const std::exception& e);

} // namespace Zdk
