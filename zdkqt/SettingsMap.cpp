#include "zdkqt/SettingsMap.h"

#include <QFileDevice>
#include <QRegularExpression>

namespace Zdk {

QString normalizedSettingsKey(const QString& key)
{
    static const QRegularExpression slashes(QStringLiteral("/+"));
    QString normalized = key;
    normalized.replace(slashes, QStringLiteral("/"));
    if (normalized.startsWith(QLatin1Char('/')))
        normalized.remove(0, 1);
    if (normalized.endsWith(QLatin1Char('/')))
        normalized.chop(1);
    return normalized;
}

QString SettingsMap::fullKey(const QString& key) const
{
    return prefix_ + normalizedSettingsKey(key);
}

QString SettingsMap::groupPrefix(const QString& name) const
{
    return prefix_ + normalizedSettingsKey(name) + QLatin1Char('/');
}

void SettingsMap::setValue(const QString& key, const QVariant& value)
{
    const QString full = fullKey(key);
    if (values_.value(full) != value) {
        values_.insert(full, value);
        modified_ = true;
    }
}

QVariant SettingsMap::value(const QString& key, const QVariant& defaultValue) const
{
    return values_.value(fullKey(key), defaultValue);
}

bool SettingsMap::contains(const QString& key) const
{
    return values_.contains(fullKey(key));
}

void SettingsMap::remove(const QString& key)
{
    if (values_.remove(key) > 0)
        modified_ = true;
}

QStringList SettingsMap::allKeys() const
{
    return values_.keys();
}

void SettingsMap::clear()
{
    if (!values_.isEmpty())
        modified_ = true;
    values_.clear();
    groups_.clear();
    prefix_.clear();
}

void SettingsMap::beginGroup(const QString& name)
{
    const QString normalized = normalizedSettingsKey(name);
    groups_.append(normalized);
    if (!normalized.isEmpty())
        prefix_ += normalized + QLatin1Char('/');
}

void SettingsMap::endGroup()
{
    if (groups_.isEmpty())
        return;
    const QString last = groups_.takeLast();
    if (!last.isEmpty())
        prefix_.chop(last.size() + 1);
}

SettingsMap SettingsMap::groupMap(const QString& name) const
{
    const QString group = groupPrefix(name);
    SettingsMap result;
    for (auto it = values_.lowerBound(group); it != values_.end() && it.key().startsWith(group); ++it)
        result.values_.insert(it.key().mid(group.size()), it.value());
    return result;
}

void SettingsMap::setGroupMap(const QString& name, const SettingsMap& source)
{
    const QString group = groupPrefix(name);
    for (auto it = values_.lowerBound(group); it != values_.end() && it.key().startsWith(group);) {
        if (!source.values_.contains(it.key().mid(group.size()))) {
            it = values_.erase(it);
            modified_ = true;
        } else {
            ++it;
        }
    }
    for (auto it = source.values_.begin(); it != source.values_.end(); ++it) {
        const QString key = group + it.key();
        auto existing = values_.find(key);
        if (existing == values_.end() || existing.value() != it.value()) {
            values_.insert(key, it.value());
            modified_ = true;
        }
    }
}

std::expected<void, SettingsStreamError> SettingsMap::load(QIODevice& device)
{
    if (!device.isReadable())
        return std::unexpected(SettingsStreamError::Unreadable);
    QVariantMap decoded;
    if (auto result = decodeSettingsStream(device.readAll(), decoded); !result)
        return result;
    values_ = std::move(decoded);
    groups_.clear();
    prefix_.clear();
    modified_ = false;
    return {};
}

std::expected<void, SettingsStreamError> writeSettingsMap(const SettingsMap& map, QIODevice& device)
{
    const QByteArray bytes = encodeSettingsStream(map.values());
    bool written = device.isWritable() && device.write(bytes) == bytes.size();
    // Files buffer their writes: a full disk shows only when they are flushed.
    if (auto* file = qobject_cast<QFileDevice*>(&device); written && file)
        written = file->flush();
    if (!written)
        return std::unexpected(SettingsStreamError::Unwritable);
    return {};
}

} // namespace Zdk
