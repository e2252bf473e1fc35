#pragma once
// A named, dot-nested scope of resources, tied to the archive that stores
// them: the open project, a library shelf, a preset, the viewer's own
// resources, the orphanage. The resources manager creates, owns and destroys
// contexts; resource URLs name them by their full name.

#include <QString>
#include <QStringList>

namespace Zdk {

class AbstractArchive;

class ResourceContext
{
public:
    // Kind of the context of an open project; the resource system's other
    // contexts are of kind 0, other creators pass their own value.
    static constexpr int ProjectKind = 1;

    ResourceContext(QString name, AbstractArchive* archive, int kind, ResourceContext* parent);

    // The local name when `localOnly` or without parent, else the parent's
    // full name, ".", and the local name.
    QString fullName(bool localOnly = false) const;
    // The archive that stores the context's resources; null when none. Set
    // by the creator before the context is shared.
    AbstractArchive* archive() const { return m_archive; }
    void setArchive(AbstractArchive* archive) { m_archive = archive; }
    int kind() const { return m_kind; }
    ResourceContext* parent() const { return m_parent; }
    bool isProjectContext() const;
    bool isSessionContext() const;

private:
    QString m_name;
    AbstractArchive* m_archive;
    int m_kind;
    ResourceContext* m_parent;
};

// Names of contexts that users give (shelf libraries).
bool isProjectName(const QString& name);  // "project" followed by digits, any letter case
bool isSessionName(const QString& name);  // "session", any letter case
bool isReservedContextName(const QString& name);
// Lower case, every character outside "a-z0-9_-" replaced by "_"; a name is
// valid when it equals its sanitised form.
QString sanitizeContextName(const QString& name);
// What users may type, translated, for the messages that refuse a name.
const QStringList& validContextNameCharacters();

} // namespace Zdk
