#pragma once
// Lets the Python API run JavaScript in the QML plug-in host, through a
// dedicated plug-in compiled into the application. While it lives it is the
// Python API's evaluator.
#include "app/seams/PythonApi.h"

#include <QUrl>

namespace Zdk {

class Plugins;
struct JsPlugin;

class PythonJsEvaluator : public python_api::JsEvaluateInterface {
public:
    static inline const QUrl kEvaluatorPlugin = QUrl(QStringLiteral("qrc:/plugins/pythonjsonserver.qml"));

    // `plugins` must outlive the evaluator.
    explicit PythonJsEvaluator(Plugins& plugins);
    ~PythonJsEvaluator() override;
    PythonJsEvaluator(const PythonJsEvaluator&) = delete;
    PythonJsEvaluator& operator=(const PythonJsEvaluator&) = delete;

    // Never throws: a missing or unloaded plug-in answers with an error text.
    std::expected<QByteArray, QString> evaluate(const QByteArray& script) override;

private:
    Plugins& plugins_;
    JsPlugin* plugin_;
};

} // namespace Zdk
