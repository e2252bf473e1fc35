#include "zdkqt/widgets/LinkLabel.h"

#include <QLabel>
#include <QUrl>

namespace Zdkqt {

namespace {

bool isOpenableScheme(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file");
}

} // namespace

void linkifyLabel(QLabel* label)
{
    const QString text = label->text();
    if (text.isEmpty())
        return;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || !isOpenableScheme(url))
        return;
    // The encoded form has no quotes or angle brackets; escaping also keeps
    // ampersands of query strings literal in the rich text.
    const QString encoded = QString::fromUtf8(url.toEncoded(QUrl::FullyEncoded)).toHtmlEscaped();
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                   | Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(true);
    label->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(encoded));
}

} // namespace Zdkqt
