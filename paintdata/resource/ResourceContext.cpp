#include "paintdata/resource/ResourceContext.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <utility>

namespace Zdk {

namespace {

const QString kValidCharacters = QStringLiteral("a-z0-9_\\-");

} // namespace

ResourceContext::ResourceContext(QString name, AbstractArchive* archive, int kind, ResourceContext* parent)
    : m_name(std::move(name)), m_archive(archive), m_kind(kind), m_parent(parent)
{
}

QString ResourceContext::fullName(bool localOnly) const
{
    if (localOnly || !m_parent)
        return m_name;
    return m_parent->fullName(false) + QLatin1Char('.') + m_name;
}

bool ResourceContext::isProjectContext() const
{
    return !m_parent && isProjectName(m_name);
}

bool ResourceContext::isSessionContext() const
{
    return !m_parent && isSessionName(m_name);
}

bool isProjectName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^%1[0-9]*$").arg(QStringLiteral("project")));
    return pattern.match(name.toLower()).hasMatch();
}

bool isSessionName(const QString& name)
{
    return name.toLower() == QLatin1String("session");
}

bool isReservedContextName(const QString& name)
{
    return isProjectName(name) || isSessionName(name);
}

QString sanitizeContextName(const QString& name)
{
    static const QRegularExpression outside(QStringLiteral("[^%1]").arg(kValidCharacters));
    return name.toLower().replace(outside, QStringLiteral("_"));
}

const QStringList& validContextNameCharacters()
{
    static const QStringList characters{
        QCoreApplication::translate("Zdk::ResourceContext", "lowercase letters"),
        QCoreApplication::translate("Zdk::ResourceContext", "numbers"),
        QCoreApplication::translate("Zdk::ResourceContext", "underscores"),
        QCoreApplication::translate("Zdk::ResourceContext", "hyphens"),
    };
    return characters;
}

} // namespace Zdk
