#pragma once
// Stand-in for what the Python API core (python/) offers the application
// core until it lands: the interface through which Python scripts run
// JavaScript, reached through one process-wide pointer.
#include <QByteArray>
#include <QString>

#include <expected>

namespace Zdk::python_api {

class JsEvaluateInterface {
public:
    virtual ~JsEvaluateInterface() = default;
    // The script's result, or the error text.
    virtual std::expected<QByteArray, QString> evaluate(const QByteArray& script) = 0;
};

// The live evaluator, or null.
JsEvaluateInterface* jsEvaluator();
void setJsEvaluator(JsEvaluateInterface* evaluator);

} // namespace Zdk::python_api
