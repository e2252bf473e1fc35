#include "app/InterfaceLanguage.h"

#include "zdkqt/ApplicationPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace Zdk {

namespace {

std::vector<std::unique_ptr<QTranslator>>& installedTranslators()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

} // namespace

QString builtInTranslationsPath()
{
    return applicationResourceFilePath(QStringLiteral("translation"));
}

QString userTranslationsPath()
{
    static const QString path = [] {
        const QString folder = userDocumentsPath(false) + QStringLiteral("/translations");
        QDir().mkpath(folder);
        return QDir(folder).absolutePath();
    }();
    return path;
}

QStringList listTranslations(const QString& folder, const QString& pattern)
{
    QStringList codes;
    const QDir dir(folder, QStringLiteral("translation_*.qm"), QDir::Name | QDir::IgnoreCase,
                   QDir::Files | QDir::Readable);
    for (const QFileInfo& entry : dir.entryInfoList())
        codes << pattern.arg(entry.baseName().remove(QStringLiteral("translation_")));
    return codes;
}

QStringList availableLanguages()
{
    QStringList codes{QString(), QStringLiteral("en")};
    codes << listTranslations(builtInTranslationsPath(), QStringLiteral("%1"));
    codes << listTranslations(userTranslationsPath(), QStringLiteral("(%1)"));
    codes.removeDuplicates();
    return codes;
}

QString languageDisplayName(const QString& code)
{
    if (code.isEmpty())
        return QObject::tr("Default (System Language)");
    if (code.startsWith(QLatin1Char('('))) {
        const QLocale locale(QString(code).remove(QLatin1Char('(')).remove(QLatin1Char(')')));
        return QObject::tr("Custom Translation: %1").arg(QLocale::languageToString(locale.language()));
    }
    QString name = QLocale(code).nativeLanguageName();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

QString languageCodeOf(const QString& code)
{
    const QString stripped = QString(code).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    if (!stripped.isEmpty())
        return stripped;
    return QLocale::system().name().section(QLatin1Char('_'), 0, 0);
}

QString installTranslations(const QString& code)
{
    if (code == QLatin1String("en"))
        return QLocale(QStringLiteral("en")).bcp47Name();
    auto& translators = installedTranslators();
    for (const auto& translator : translators)
        QCoreApplication::removeTranslator(translator.get());
    translators.clear();
    QStringList folders;
    if (code.isEmpty())
        folders << userTranslationsPath() << builtInTranslationsPath();
    else if (code.startsWith(QLatin1Char('(')))
        folders << userTranslationsPath();
    else
        folders << builtInTranslationsPath();
    const QString language = languageCodeOf(code);
    for (const QString& folder : folders) {
        const QDir dir(folder, QStringLiteral("*%1.qm").arg(language), QDir::Name | QDir::IgnoreCase,
                       QDir::Files | QDir::Readable);
        for (const QString& file : dir.entryList()) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(file, folder)) {
                QCoreApplication::installTranslator(translator.get());
                translators.push_back(std::move(translator));
            }
        }
    }
    const QString inEffect = translators.empty() ? QStringLiteral("en") : language;
    const QLocale locale(inEffect);
    for (QLocale::Language cjk : {QLocale::Japanese, QLocale::Korean, QLocale::Chinese})
        if (locale == QLocale(cjk))
            qputenv("QT_NO_SYNTHESIZED_ITALIC", "true");
    return locale.bcp47Name();
}

QString translateMaterialText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (const auto& translator : installedTranslators()) {
        const QString translated = translator->translate("Vrlar", utf8.constData());
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(utf8);
}

} // namespace Zdk
