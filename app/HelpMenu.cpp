#include "app/HelpMenu.h"

#include "app/AboutDialog.h"
#include "app/KxGuiApplication_.h"
#include "app/ProductInfo.h"
#include "app/WelcomeScreenPlugin.h"
#include "app/VersionInfo.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "app/seams/MessageBox.h"
#include "zdkqt/ApplicationPaths.h"
#include "zdkqt/FileNames.h"
#include "zdkqt/FileOperations.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace Zdk {

namespace {

void openPage(const char* address)
{
    QDesktopServices::openUrl(QUrl(productUrl(address)));
}

void openLocalDocumentation(const char* folder)
{
    const QString local = applicationResourceFilePath(QString::fromLatin1(folder));
    const QString index = QFileInfo::exists(local + QStringLiteral("/index.html"))
                              ? local + QStringLiteral("/index.html")
                              : documentationIndexPath(QString::fromLatin1(folder));
    QDesktopServices::openUrl(QUrl::fromLocalFile(index));
}

QAction* separator(QObject* parent)
{
    auto* action = new QAction(parent);
    action->setSeparator(true);
    return action;
}

} // namespace

HelpMenu::HelpMenu(WelcomeScreenPlugin* welcomeScreen, const QString& language)
{
    KxGuiApplication_* gui = KxGuiApplication_::instance();
    auto add = [&](ActionLocation location, const QString& text, void (HelpMenu::*slot)()) {
        auto* action = new QAction(text, this);
        connect(action, &QAction::triggered, this, slot);
        gui->addAction(location, action);
        return action;
    };
    add(HELP_TOP, tr("Tutorials..."), &HelpMenu::openTutorials);
    add(HELP_TOP, tr("Release notes..."), &HelpMenu::openChangeLogs);
    add(HELP_TOP, tr("Documentation..."), &HelpMenu::openOnlineDocumentation);
    add(HELP_TOP, tr("Shortcuts list..."), &HelpMenu::openOnlineShortcutsList);
    auto* scripting = new QMenu(tr("Scripting documentation"));
    scripting->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(this, &QObject::destroyed, scripting, &QObject::deleteLater);
    connect(scripting->addAction(tr("Shader API")), &QAction::triggered, this, &HelpMenu::openCustomShaderDoc);
    connect(scripting->addAction(tr("JavaScript API")), &QAction::triggered, this, &HelpMenu::openJavaScriptDoc);
    connect(scripting->addAction(tr("Python API")), &QAction::triggered, this, &HelpMenu::openPythonDoc);
    gui->addAction(HELP_TOP, scripting->menuAction());
    gui->addAction(HELP_TOP, separator(this));
    add(HELP_TOP, tr("Forums..."), &HelpMenu::openForums);
    add(HELP_TOP, tr("Report a bug..."), &HelpMenu::reportBug);
    add(HELP_TOP, tr("Export log..."), &HelpMenu::exportLog);
    add(HELP_TOP, tr("Give feedback..."), &HelpMenu::feedback);
    gui->addAction(HELP_TOP, separator(this));
    if (WelcomeScreenPlugin::onboardingPanelsAvailable()) {
        auto* welcome = new QAction(tr("Welcome..."), this);
        welcome->setMenuRole(QAction::NoRole);
        connect(welcome, &QAction::triggered, this, [language] { WelcomeScreenPlugin::showWelcomePanel(language, false); });
        gui->addAction(HELP_BOTTOM, welcome);
        auto* whatsNew = new QAction(tr("What's new..."), this);
        whatsNew->setMenuRole(QAction::NoRole);
        connect(whatsNew, &QAction::triggered, this,
                [language] { WelcomeScreenPlugin::showWhatsNewPanel(language, false); });
        gui->addAction(HELP_BOTTOM, whatsNew);
    }
    if (welcomeScreen != nullptr) {
        auto* home = new QAction(tr("Home screen..."), welcomeScreen);
        connect(home, &QAction::triggered, welcomeScreen, &WelcomeScreenPlugin::displayWelcomeScreen);
        gui->addAction(HELP_BOTTOM, home);
    }
    add(HELP_BOTTOM, tr("About %1...").arg(KxGuiApplication_::applicationDisplayName()), &HelpMenu::showAboutDialog)
        ->setMenuRole(QAction::AboutRole);
    gui->addAction(HELP_BOTTOM, separator(this));
    auto* partners = new QMenu(tr("Partners"));
    connect(this, &QObject::destroyed, partners, &QObject::deleteLater);
    QAction* iray = partners->addAction(tr("About Iray..."));
    iray->setMenuRole(QAction::NoRole);
    connect(iray, &QAction::triggered, this, &HelpMenu::showIrayAboutDialog);
    QAction* yebis = partners->addAction(tr("About Yebis..."));
    yebis->setMenuRole(QAction::NoRole);
    connect(yebis, &QAction::triggered, this, &HelpMenu::showYebisAboutDialog);
    gui->addAction(HELP_BOTTOM, partners->menuAction());
}

QString HelpMenu::proposedLogFileName()
{
    QString name =
        QStringLiteral("Log_%1_%2.txt").arg(KxGuiApplication_::applicationDisplayName(), fullBuildVersionString());
    return replaceInvalidFileNameCharacters(name, 1, QStringLiteral("_"));
}

bool HelpMenu::exportLogTo(const QString& destination)
{
    const QString log = KxCoreApplication_::instance() != nullptr ? KxCoreApplication_::instance()->logFilePath()
                                                                  : QString();
    // The save dialog already asked before replacing an existing file.
    bool written = !log.isEmpty() && QFileInfo(log).isFile();
    if (written && QFileInfo::exists(destination))
        written = QFile::remove(destination);
    if (written)
        written = copyPath(log, destination, false);
    if (!written) {
        execMessageBox(4, KxGuiApplication_::currentMainWidget(), QStringLiteral("export_log_error_message_box"),
                       tr("Export log"), tr("The log could not be written to %1.").arg(QDir::toNativeSeparators(destination)),
                       QMessageBox::Ok, QMessageBox::Ok);
    }
    return written;
}

void HelpMenu::showAboutDialog()
{
    AboutDialog dialog(KxGuiApplication_::instance()->mainWidget());
    dialog.exec();
}

// The partner renderers' own about boxes come with their integrations; until
// then the box names the partner component.
void HelpMenu::showIrayAboutDialog()
{
    execMessageBox(1, KxGuiApplication_::instance()->mainWidget(), QStringLiteral("about_iray_message_box"),
                   tr("About Iray"), tr("NVIDIA Iray photorealistic renderer."), QMessageBox::Ok, QMessageBox::Ok);
}

void HelpMenu::showYebisAboutDialog()
{
    execMessageBox(1, KxGuiApplication_::instance()->mainWidget(), QStringLiteral("about_yebis_message_box"),
                   tr("About Yebis"), tr("Yebis post-effects."), QMessageBox::Ok, QMessageBox::Ok);
}

// The bug-report dialog belongs to the online services; until it lands the
// bug is reported through the feedback page.
void HelpMenu::reportBug()
{
    openPage(Urls::feedback);
}

void HelpMenu::exportLog()
{
    const QString path = QFileDialog::getSaveFileName(KxGuiApplication_::instance()->mainWidget(), tr("Export log"),
                                                      proposedLogFileName(), tr("Log files (*.txt)"));
    if (!path.isEmpty())
        exportLogTo(path);
}

void HelpMenu::feedback() { openPage(Urls::feedback); }
void HelpMenu::openOnlineDocumentation() { openPage(Urls::documentation); }
void HelpMenu::openOnlineShortcutsList() { openPage(Urls::shortcuts); }
void HelpMenu::openCustomShaderDoc() { openLocalDocumentation("shader-doc"); }
void HelpMenu::openJavaScriptDoc() { openLocalDocumentation("javascript-doc"); }
void HelpMenu::openPythonDoc() { openLocalDocumentation("python-doc"); }
void HelpMenu::openTutorials() { openPage(Urls::tutorials); }
void HelpMenu::openChangeLogs() { openPage(Urls::releaseNotes); }
void HelpMenu::openForums() { openPage(Urls::forums); }

} // namespace Zdk
