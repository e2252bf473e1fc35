#pragma once
// What the welcome-screen start-up binds to each onboarding panel it shows:
// the menu-bar lock held while the panel lives, the forwarders of the panel's
// analytics as usage events tagged with the panel's kind, the welcome screen
// shown once the start-up panel is gone, and the panel's diagnostics sink.
#include <QString>

class QObject;

namespace Zdk {

class WelcomeScreenPlugin;

// Panel kinds.
inline constexpr int kWelcomePanel = 0;
inline constexpr int kWhatsNewPanel = 1;
inline const QString kOnboardingChannel = QStringLiteral("Onboarding");

struct CloseAnalytics {
    float elapsed = 0; // seconds the panel was shown
};
struct ItemViewAnalytics {
    QString url;
    unsigned index = 0; // row of the item, 0 for the first
    float elapsed = 0;  // seconds spent on the item
};
struct LinkAnalytics {
    QString url;
    QString type;
};

// Usage events "close", "item-view" and "link" of the panel kind; nothing is
// sent while usage statistics are off.
void postOnboardingCloseUsage(int kind, const CloseAnalytics& record);
void postOnboardingItemViewUsage(int kind, const ItemViewAnalytics& record);
void postOnboardingLinkUsage(int kind, const LinkAnalytics& record);

// Keeps the main menu bar disabled and the dock widgets hidden while `object`
// lives. Nested locks only count; the last release gives back the "Hide UI"
// state that was in force before the first.
void disableMenuBarWhileAlive(QObject* object);

// The panel's analytics signals as usage events of its kind.
struct OnboardingCloseUsage {
    int kind;
    void operator()(const CloseAnalytics& record) const { postOnboardingCloseUsage(kind, record); }
};
struct OnboardingItemViewUsage {
    int kind;
    void operator()(const ItemViewAnalytics& record) const { postOnboardingItemViewUsage(kind, record); }
};
struct OnboardingLinkUsage {
    int kind;
    void operator()(const LinkAnalytics& record) const { postOnboardingLinkUsage(kind, record); }
};

// Shows the welcome screen dialog when allowed at start-up; bound to the
// destruction of the panel shown at start-up.
struct DeferredWelcomeScreen {
    WelcomeScreenPlugin* plugin;
    void operator()() const;
};

// The panel's diagnostic messages, on the "Onboarding" diagnostics channel.
void onboardingMessage(const QString& message);

} // namespace Zdk
