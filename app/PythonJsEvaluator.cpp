#include "app/PythonJsEvaluator.h"

#include "app/seams/JsPlugins.h"

namespace Zdk {

PythonJsEvaluator::PythonJsEvaluator(Plugins& plugins)
    : plugins_(plugins)
    , plugin_(plugins.load(kEvaluatorPlugin, QString()))
{
    plugins_.enable(plugin_);
    python_api::setJsEvaluator(this);
}

PythonJsEvaluator::~PythonJsEvaluator()
{
    if (python_api::jsEvaluator() == this)
        python_api::setJsEvaluator(nullptr);
}

std::expected<QByteArray, QString> PythonJsEvaluator::evaluate(const QByteArray& script)
{
    return plugins_.evaluate(plugin_, script);
}

} // namespace Zdk
