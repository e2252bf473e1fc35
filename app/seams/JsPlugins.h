#pragma once
// Stand-in for the JavaScript plug-in host (jsplugins/) until it lands: QML
// plug-ins loaded from a URL into one QML engine, enabled, and asked to
// evaluate scripts through their "evaluate" function, which answers an object
// with either "result" (the JSON text of the value) or "error".
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <expected>
#include <memory>
#include <vector>

class QObject;
class QQmlEngine;

namespace Zdk {

struct JsPlugin {
    QString name;
    QUrl url;
    std::unique_ptr<QObject> root; // null while not loaded
    bool enabled = false;
};

class Plugins {
public:
    Plugins();
    ~Plugins();

    // The plug-in's handle, kept until the host goes; it is not loaded when
    // its component could not be created.
    JsPlugin* load(const QUrl& url, const QString& name);
    void enable(JsPlugin* plugin);
    void unload(JsPlugin* plugin);
    static bool isLoaded(const JsPlugin* plugin) { return plugin != nullptr && plugin->root != nullptr; }

    std::expected<QByteArray, QString> evaluate(JsPlugin* plugin, const QByteArray& script);

private:
    std::unique_ptr<QQmlEngine> engine_;
    std::vector<std::unique_ptr<JsPlugin>> plugins_;
};

} // namespace Zdk
