#pragma once
// The engine table of the previews manager: object engines keyed by data type
// name, resource engines keyed by the class name of the resource type. The
// manager's computation threads look engines up and call them through weak
// references, so an engine may be replaced or dropped while they run.
#include "app/previews/Owner.h"
#include "app/previews/PreviewsEngines.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <map>

struct QMetaObject;

namespace Zdk::Previews {

class PreviewEngineRegistry {
public:
    PreviewEngineRegistry();
    ~PreviewEngineRegistry();
    PreviewEngineRegistry(const PreviewEngineRegistry&) = delete;
    PreviewEngineRegistry& operator=(const PreviewEngineRegistry&) = delete;

    // A key registered again drops its previous engine.
    void registerObjectEngine(const QString& dataTypeName, Owner<IObjectPreviewsEngine> engine);
    void registerResourceEngine(const QMetaObject& resourceType, Owner<IResourcePreviewsEngine> engine);
    void registerResourceEngine(const QString& resourceClassName, Owner<IResourcePreviewsEngine> engine);

    // Empty (expired) references for keys without an engine.
    OwnerWeakRef<IObjectPreviewsEngine> objectEngine(const QString& dataTypeName) const;
    OwnerWeakRef<IResourcePreviewsEngine> resourceEngine(const QString& resourceClassName) const;

    QStringList objectEngineNames() const;
    QStringList resourceEngineNames() const;

    // Drops one registration; its engine goes once no call is in progress.
    bool unregisterObjectEngine(const QString& dataTypeName);
    bool unregisterResourceEngine(const QString& resourceClassName);

private:
    mutable QMutex mutex_;
    std::map<QString, Owner<IObjectPreviewsEngine>> objectEngines_;
    std::map<QString, Owner<IResourcePreviewsEngine>> resourceEngines_;
};

} // namespace Zdk::Previews
