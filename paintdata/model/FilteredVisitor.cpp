#include "paintdata/model/FilteredVisitor.h"

#include "paintdata/DataType.h"

#include <QHash>
#include <QRegExp>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <boost/variant2/variant.hpp>
#include <vector>

namespace Zdk {

namespace {

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
    });
}

QUrl asDirectory(const QString& path)
{
    QUrl url(path, QUrl::TolerantMode);
    const QString decoded = url.path(QUrl::FullyDecoded);
    if (!decoded.endsWith(QLatin1Char('/')))
        url.setPath(decoded + QLatin1Char('/'));
    return url;
}

// Paths are resolved as relative urls; for identifier names (every member of
// the data model) that is plain concatenation, which avoids a url parse per member.
QString childPath(const QString& path, const QString& name)
{
    if (isPlainName(name))
        return path + QLatin1Char('/') + name;
    return asDirectory(path).resolved(QUrl(name)).toString();
}

QString parentPath(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0 && isPlainName(path.mid(slash + 1)))
        return path.left(slash);
    QString parent = asDirectory(path).resolved(QUrl(QStringLiteral(".."))).toString();
    parent.chop(1);
    return parent;
}

} // namespace

struct FilteredVisitor::Private
{
    std::vector<boost::variant2::variant<QRegularExpression, QRegExp>> patterns;
    QString path;
    bool skip = false;
    // Patterns never change, and a walk meets the same few paths over and
    // over (once per array element), so each path is matched once.
    mutable QHash<QString, bool> verdicts;

    bool matches(const QString& path) const
    {
        if (patterns.empty())
            return false;
        const auto known = verdicts.constFind(path);
        if (known != verdicts.constEnd())
            return known.value();
        const bool matched = matchesNow(path);
        verdicts.insert(path, matched);
        return matched;
    }

    bool matchesNow(const QString& path) const
    {
        for (const auto& pattern : patterns) {
            if (const auto* expression = boost::variant2::get_if<QRegularExpression>(&pattern)) {
                if (expression->match(path).hasMatch())
                    return true;
            } else if (boost::variant2::get<QRegExp>(pattern).exactMatch(path)) {
                return true;
            }
        }
        return false;
    }
};

FilteredVisitor::FilteredVisitor(const QStringList& patterns, int syntax) : d(std::make_unique<Private>())
{
    d->patterns.reserve(static_cast<std::size_t>(patterns.size()));
    for (const QString& pattern : patterns) {
        if (syntax == 0)
            d->patterns.emplace_back(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
        else
            d->patterns.emplace_back(QRegExp(pattern, Qt::CaseSensitive, static_cast<QRegExp::PatternSyntax>(syntax)));
    }
}

FilteredVisitor::~FilteredVisitor() = default;

const QString& FilteredVisitor::currentPath() const
{
    return d->path;
}

bool FilteredVisitor::hasPatterns() const
{
    return !d->patterns.empty();
}

bool FilteredVisitor::skipsPath(const QString& path) const
{
    return d->matches(path);
}

QString FilteredVisitor::memberPath(const QString& parent, const std::string& memberName)
{
    return childPath(parent, QString::fromStdString(memberName));
}

bool FilteredVisitor::restoresParentPath(const std::string& memberName)
{
    return isPlainName(QString::fromStdString(memberName));
}

bool FilteredVisitor::beginMember(const DataMemberType& member)
{
    d->path = memberPath(d->path, member.name);
    d->skip = d->matches(d->path);
    if (d->skip)
        return false;
    return enterMember(member);
}

void FilteredVisitor::endMember(const DataMemberType& member)
{
    if (!d->skip)
        leaveMember(member);
    d->skip = false;
    d->path = parentPath(d->path);
}

bool FilteredVisitor::beginObject(const Object& object) { return enterObject(object); }
void FilteredVisitor::endObject(const Object& object) { leaveObject(object); }
bool FilteredVisitor::beginStruct(const Struct& value) { return enterStruct(value); }
void FilteredVisitor::endStruct(const Struct& value) { leaveStruct(value); }

bool FilteredVisitor::enterMember(const DataMemberType&) { return true; }
void FilteredVisitor::leaveMember(const DataMemberType&) {}
bool FilteredVisitor::enterObject(const Object&) { return true; }
void FilteredVisitor::leaveObject(const Object&) {}
bool FilteredVisitor::enterStruct(const Struct&) { return true; }
void FilteredVisitor::leaveStruct(const Struct&) {}

} // namespace Zdk
