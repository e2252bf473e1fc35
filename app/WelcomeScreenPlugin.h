#pragma once
// The welcome feature: the onboarding panels (welcome on a user's first
// start, what's new on a new version's first start) and the home screen.
#include <QObject>
#include <QPointer>
#include <QString>

namespace Zdk {

class OnboardingPanel;

class WelcomeScreenPlugin : public QObject {
    Q_OBJECT
public:
    WelcomeScreenPlugin(QObject* projectManagement, bool showAtStartup);

    // While run-time feature 12 is on (version checking not disabled, no
    // remote scripting, no skip variable).
    static bool onboardingPanelsAvailable();
    // Null when the panels are not available.
    static OnboardingPanel* showWelcomePanel(const QString& language, bool automatic);
    static OnboardingPanel* showWhatsNewPanel(const QString& language, bool automatic);

public slots:
    // The help menu's "Home screen...": shown whatever the user chose.
    void displayWelcomeScreen();
    // Shown unless the user asked not to see it again or start-up dialogs are off.
    void displayWelcomeScreenAtStartup();

private:
    void showWelcomeScreen(bool force);

    QPointer<QObject> projectManagement_;
    bool showAtStartup_;
};

// The start-up decision, run once after the event loop started: at most one
// onboarding panel (the welcome panel first), then the home screen once that
// panel is gone. `plugin` may be null.
void runWelcomeScreenStartup(const QString& language, WelcomeScreenPlugin* plugin);

} // namespace Zdk
