#pragma once
// Named values with slash-separated keys and groups, in the manner of the
// platform settings store, persisted by their owners as one data stream.
#include "zdkqt/SettingsMapStream.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <expected>

namespace Zdk {

class SettingsMap {
public:
    // Keys are normalised: no leading or trailing slash, no empty group.
    void setValue(const QString& key, const QVariant& value);
    QVariant value(const QString& key, const QVariant& defaultValue = {}) const;
    bool contains(const QString& key) const;
    // Removes the entry stored under exactly `key` (no group, no normalisation).
    void remove(const QString& key);
    QStringList allKeys() const;
    void clear();

    void beginGroup(const QString& name);
    void endGroup();

    // The entries under the group `name`, keyed relative to it.
    SettingsMap groupMap(const QString& name) const;
    // Makes the entries under the group `name` equal to `source`.
    void setGroupMap(const QString& name, const SettingsMap& source);

    bool isModified() const { return modified_; }
    void clearModified() { modified_ = false; }

    // Replaces the content with the map read from `device`. A stream that is
    // short, corrupt or holds values no settings map can hold is refused with
    // a message, and the content stays as it was.
    std::expected<void, SettingsStreamError> load(QIODevice& device);

    const QVariantMap& values() const { return values_; }

private:
    QString fullKey(const QString& key) const;
    QString groupPrefix(const QString& name) const;

    QVariantMap values_;
    QStringList groups_;
    QString prefix_;
    bool modified_ = false;
};

// Writes the values (not the open groups or the flag) as a Qt data stream of
// a QVariantMap; reports a device that could not take them.
std::expected<void, SettingsStreamError> writeSettingsMap(const SettingsMap& map, QIODevice& device);

QString normalizedSettingsKey(const QString& key);

} // namespace Zdk
