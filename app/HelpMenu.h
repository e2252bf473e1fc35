#pragma once
// The Help menu: web pages, local scripting documentation, bug report, log
// export, the onboarding panels, the home screen and the about boxes.
#include <QObject>
#include <QPointer>
#include <QString>

namespace Zdk {

class WelcomeScreenPlugin;

class HelpMenu : public QObject {
    Q_OBJECT
public:
    HelpMenu(WelcomeScreenPlugin* welcomeScreen, const QString& language);

    // "Log_<display name>_<build version>.txt" with every run of characters
    // that file names forbid replaced by "_".
    static QString proposedLogFileName();
    // Copies the current log to `destination`, replacing a file the user
    // agreed to replace; tells the user when it cannot be written.
    static bool exportLogTo(const QString& destination);

public slots:
    void showAboutDialog();
    void showIrayAboutDialog();
    void showYebisAboutDialog();
    void reportBug();
    void exportLog();
    void feedback();
    void openOnlineDocumentation();
    void openOnlineShortcutsList();
    void openCustomShaderDoc();
    void openJavaScriptDoc();
    void openPythonDoc();
    void openTutorials();
    void openChangeLogs();
    void openForums();
};

} // namespace Zdk
