#include "app/seams/PythonApi.h"

namespace Zdk::python_api {

namespace {
// Set and read on the GUI thread, where the Python API runs JavaScript.
JsEvaluateInterface* currentEvaluator = nullptr;
} // namespace

JsEvaluateInterface* jsEvaluator()
{
    return currentEvaluator;
}

void setJsEvaluator(JsEvaluateInterface* evaluator)
{
    currentEvaluator = evaluator;
}

} // namespace Zdk::python_api
