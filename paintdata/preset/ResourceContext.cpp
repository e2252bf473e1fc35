#include "paintdata/preset/ResourceContext.h"

#include <utility>

ResourceContext::ResourceContext(QString name, Zdk::AbstractArchive* archive, ResourceContext* parent)
    : m_name(std::move(name)), m_archive(archive), m_parent(parent)
{
}

QString ResourceContext::fullName() const
{
    return m_parent ? m_parent->fullName() + QLatin1Char('.') + m_name : m_name;
}
