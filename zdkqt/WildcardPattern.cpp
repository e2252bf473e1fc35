#include "zdkqt/WildcardPattern.h"

#include <QRegularExpression>

namespace Zdk {

QString wildcardPatternToRegex(const QString& pattern, int option)
{
    static const QString escaped = QStringLiteral("$()+.\\^{|}");
    const int length = pattern.size();
    QString regex;
    regex.reserve(length + length / 16);
    int i = 0;
    while (i < length) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('*')) {
            regex += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            regex += QLatin1Char('.');
        } else if (escaped.contains(c)) {
            regex += QLatin1Char('\\');
            regex += c;
        } else if (c == QLatin1Char('[')) {
            regex += c;
            ++i;
            if (i < length && pattern[i] == QLatin1Char('!')) {
                regex += QLatin1Char('^');
                ++i;
            }
            if (i < length && pattern[i] == QLatin1Char(']'))
                regex += pattern[i++];
            while (i < length && pattern[i] != QLatin1Char(']')) {
                if (pattern[i] == QLatin1Char('\\'))
                    regex += QLatin1String("\\\\");
                else
                    regex += pattern[i];
                ++i;
            }
            // The closing bracket is copied by the next round as it stands.
            continue;
        } else {
            regex += c;
        }
        ++i;
    }
    return option == 1 ? regex : QRegularExpression::anchoredPattern(regex);
}

} // namespace Zdk
