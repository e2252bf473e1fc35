#include "app/StyleSheetTranslation.h"

#include <QRegularExpression>
#include <QStringList>

namespace Zdk {

namespace {

const QRegularExpression& gradientLine()
{
    static const QRegularExpression expression(QRegularExpression::anchoredPattern(QStringLiteral(
        "[ \\t]*(background[a-z- \\t]*):[ \\t]*qlineargradient\\(((top|bottom|left|right)[ ]+(top|bottom|left|right)"
        "([ ]*,[ ]*#[0-9a-fA-F]{3,6} [0-9]{1,3}%)+)\\);")));
    return expression;
}

} // namespace

void translateStyleSheetLine(QString& line)
{
    const QRegularExpressionMatch match = gradientLine().match(line);
    if (!match.hasMatch())
        return;
    // The gradient runs from the side named first.
    const QString from = match.captured(3);
    const int x1 = from == QLatin1String("right") ? 1 : 0;
    const int y1 = from == QLatin1String("bottom") ? 1 : 0;
    const int x2 = from == QLatin1String("left") ? 1 : 0;
    const int y2 = from == QLatin1String("top") ? 1 : 0;
    QString result = match.captured(1) + QStringLiteral(": qlineargradient(")
                     + QStringLiteral("x1:%1, y1:%2, x2:%3, y2:%4").arg(x1).arg(y1).arg(x2).arg(y2);
    const QStringList parts = match.captured(2).split(QLatin1Char(','));
    for (int i = 1; i < parts.size(); ++i) {
        const QStringList stop = parts[i].trimmed().split(QLatin1Char(' '));
        const QString colour = stop.value(0);
        const double percent = stop.value(1).chopped(1).toDouble();
        result += QStringLiteral(", stop:%1 %2").arg(percent / 100.0, 0, 'g', 2).arg(colour);
    }
    result += QStringLiteral(");");
    line = result;
}

} // namespace Zdk
