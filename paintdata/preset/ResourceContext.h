#pragma once
// A named scope that resources live in, tied to the archive that stores them;
// its own file since archives, URLs and the manager all refer to it.

#include <QString>

namespace Zdk {
class AbstractArchive;
} // namespace Zdk

// Declared in the global namespace, as the data context declares it.
class ResourceContext
{
public:
    ResourceContext(QString name, Zdk::AbstractArchive* archive, ResourceContext* parent);

    // The context's own name; the full name adds its parents' names, "."-separated.
    const QString& name() const { return m_name; }
    QString fullName() const;
    ResourceContext* parent() const { return m_parent; }
    Zdk::AbstractArchive* archive() const { return m_archive; }
    void setArchive(Zdk::AbstractArchive* archive) { m_archive = archive; }

private:
    QString m_name;
    Zdk::AbstractArchive* m_archive;
    ResourceContext* m_parent;
};
