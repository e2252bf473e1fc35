#include "zdkqt/FileNames.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Zdk {
namespace {

// Written as regular-expression class members.
constexpr std::array<const char*, 3> invalidCharacterSets = {R"(*?"<>|)", ":", R"(\\\/#)"};

QString invalidCharacters(int level)
{
    QString set;
    const int last = std::clamp(level, 0, int(invalidCharacterSets.size()) - 1);
    for (int i = 0; i <= last; ++i)
        set += QLatin1String(invalidCharacterSets[std::size_t(i)]);
    return set;
}

QString candidateFileName(const QString& candidate, const QString& extension)
{
    return extension.isEmpty() ? candidate : candidate + QStringLiteral(".%1").arg(extension);
}

} // namespace

QString& replaceInvalidFileNameCharacters(QString& name, int level, const QString& replacement)
{
    const QRegularExpression invalid(QLatin1Char('[') + invalidCharacters(level) + QStringLiteral("]+"));
    return name.replace(invalid, replacement);
}

QRegularExpression allowedFileNameRegularExpression(int level)
{
    return QRegularExpression(QStringLiteral("[^") + invalidCharacters(level) + QStringLiteral("]+"));
}

QString uniqueFileName(const QString& baseName, const QString& extension, const QDir& folder)
{
    QString cleaned = baseName;
    replaceInvalidFileNameCharacters(cleaned, 2, QStringLiteral("_"));

    static const QRegularExpression numbered(QStringLiteral("_(\\d+)$"));
    QString stem = cleaned;
    qulonglong counter = 0;
    const QRegularExpressionMatch match = numbered.match(cleaned);
    if (match.hasMatch()) {
        bool ok = false;
        const qulonglong number = match.captured(1).toULongLong(&ok);
        // A suffix too long to count from stays part of the stem.
        if (ok && number < std::numeric_limits<qulonglong>::max()) {
            counter = number;
            stem = cleaned.left(match.capturedStart(0));
        }
    }

    QString candidate = cleaned;
    while (folder.exists(candidateFileName(candidate, extension))) {
        ++counter;
        candidate = QStringLiteral("%1_%2").arg(stem).arg(counter);
    }
    return candidateFileName(candidate, extension);
}

QString uniqueFileName(const QDir& folder, const QString& baseName, const QString& extension)
{
    return uniqueFileName(baseName, extension, folder);
}

} // namespace Zdk
