#include "app/previews/PreviewEngineRegistry.h"

#include <QMetaObject>

namespace Zdk::Previews {

namespace {

template <class T>
using Table = std::map<QString, Owner<T>>;

// An owner leaves the table under the lock but is destroyed after it, so that
// waiting for a call in progress on its engine never holds up other lookups.
template <class T>
Owner<T> takeEntry(QMutex& mutex, Table<T>& table, const QString& key)
{
    QMutexLocker hold(&mutex);
    auto found = table.find(key);
    if (found == table.end())
        return {};
    Owner<T> entry = std::move(found->second);
    table.erase(found);
    return entry;
}

template <class T>
void insertEntry(QMutex& mutex, Table<T>& table, const QString& key, Owner<T>&& engine)
{
    Owner<T> previous = takeEntry(mutex, table, key);
    QMutexLocker hold(&mutex);
    table.insert_or_assign(key, std::move(engine));
}

template <class T>
OwnerWeakRef<T> findEntry(QMutex& mutex, const Table<T>& table, const QString& key)
{
    QMutexLocker hold(&mutex);
    auto found = table.find(key);
    return found != table.end() ? found->second.weak() : OwnerWeakRef<T>();
}

template <class T>
QStringList keysOf(QMutex& mutex, const Table<T>& table)
{
    QMutexLocker hold(&mutex);
    QStringList keys;
    for (const auto& entry : table)
        keys << entry.first;
    return keys;
}

} // namespace

PreviewEngineRegistry::PreviewEngineRegistry() = default;
PreviewEngineRegistry::~PreviewEngineRegistry() = default;

void PreviewEngineRegistry::registerObjectEngine(const QString& dataTypeName, Owner<IObjectPreviewsEngine> engine)
{
    insertEntry(mutex_, objectEngines_, dataTypeName, std::move(engine));
}

void PreviewEngineRegistry::registerResourceEngine(const QMetaObject& resourceType, Owner<IResourcePreviewsEngine> engine)
{
    registerResourceEngine(QString::fromLatin1(resourceType.className()), std::move(engine));
}

void PreviewEngineRegistry::registerResourceEngine(const QString& resourceClassName,
                                                   Owner<IResourcePreviewsEngine> engine)
{
    insertEntry(mutex_, resourceEngines_, resourceClassName, std::move(engine));
}

OwnerWeakRef<IObjectPreviewsEngine> PreviewEngineRegistry::objectEngine(const QString& dataTypeName) const
{
    return findEntry(mutex_, objectEngines_, dataTypeName);
}

OwnerWeakRef<IResourcePreviewsEngine> PreviewEngineRegistry::resourceEngine(const QString& resourceClassName) const
{
    return findEntry(mutex_, resourceEngines_, resourceClassName);
}

QStringList PreviewEngineRegistry::objectEngineNames() const
{
    return keysOf(mutex_, objectEngines_);
}

QStringList PreviewEngineRegistry::resourceEngineNames() const
{
    return keysOf(mutex_, resourceEngines_);
}

bool PreviewEngineRegistry::unregisterObjectEngine(const QString& dataTypeName)
{
    return static_cast<bool>(takeEntry(mutex_, objectEngines_, dataTypeName));
}

bool PreviewEngineRegistry::unregisterResourceEngine(const QString& resourceClassName)
{
    return static_cast<bool>(takeEntry(mutex_, resourceEngines_, resourceClassName));
}

} // namespace Zdk::Previews
