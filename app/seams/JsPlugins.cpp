#include "app/seams/JsPlugins.h"

#include "zdkqt/DebugStreams.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariantMap>

namespace Zdk {

Plugins::Plugins()
    : engine_(std::make_unique<QQmlEngine>())
{
}

Plugins::~Plugins()
{
    // The plug-in objects go before the engine that runs them.
    plugins_.clear();
}

JsPlugin* Plugins::load(const QUrl& url, const QString& name)
{
    auto plugin = std::make_unique<JsPlugin>();
    plugin->name = name.isEmpty() ? url.fileName() : name;
    plugin->url = url;
    QQmlComponent component(engine_.get(), url);
    plugin->root.reset(component.create());
    if (!plugin->root)
        dbgWarning(QStringLiteral("JsPlugins")).noquote()
            << QStringLiteral("Plugin %1 cannot be loaded: %2").arg(url.toString(), component.errorString());
    plugins_.push_back(std::move(plugin));
    return plugins_.back().get();
}

void Plugins::enable(JsPlugin* plugin)
{
    if (isLoaded(plugin))
        plugin->enabled = true;
}

void Plugins::unload(JsPlugin* plugin)
{
    if (plugin != nullptr) {
        plugin->root.reset();
        plugin->enabled = false;
    }
}

std::expected<QByteArray, QString> Plugins::evaluate(JsPlugin* plugin, const QByteArray& script)
{
    if (plugin == nullptr)
        return std::unexpected(QStringLiteral("Invalid plugin id"));
    if (!isLoaded(plugin))
        return std::unexpected(QStringLiteral("Plugin %1 is not loaded").arg(plugin->name));
    QVariant answer;
    if (!QMetaObject::invokeMethod(plugin->root.get(), "evaluate", Q_RETURN_ARG(QVariant, answer),
                                   Q_ARG(QVariant, QString::fromUtf8(script))))
        return std::unexpected(QStringLiteral("Plugin %1 cannot evaluate scripts").arg(plugin->name));
    if (answer.userType() == qMetaTypeId<QJSValue>())
        answer = answer.value<QJSValue>().toVariant();
    const QVariantMap fields = answer.toMap();
    if (fields.contains(QStringLiteral("error")))
        return std::unexpected(fields.value(QStringLiteral("error")).toString());
    return fields.value(QStringLiteral("result")).toString().toUtf8();
}

} // namespace Zdk
