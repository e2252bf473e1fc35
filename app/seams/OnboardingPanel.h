#pragma once
// Stand-in for the onboarding panel of the online services until it lands: a
// panel laid over the main window under a dimming overlay, with titles,
// links and a close button, reporting when it was closed.
#include <QElapsedTimer>
#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace Zdk {

struct OnboardingRemoteSource {
    QString repository; // owner/name on GitHub
    QString branch;
};

class OnboardingPanel : public QFrame {
    Q_OBJECT
public:
    using MessageCallback = std::function<void(const QString&)>;

    OnboardingPanel(const QString& language, const QString& contentFolder, const QString& fallbackImage,
                    std::optional<OnboardingRemoteSource> remote, bool leftLinkAllowed, MessageCallback messages);

    void setMainTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setLeftLink(const QString& text, const QString& url);
    void setRightLinkText(const QString& text);
    // The object name of the button that takes the default: "nextButton" or "rightLink".
    void setDefaultButton(const QString& objectName);

    QString contentFolder() const { return contentFolder_; }
    const std::optional<OnboardingRemoteSource>& remoteSource() const { return remote_; }

    // Covers `window` with a dimming overlay holding the panel in its centre;
    // panel and overlay are deleted together when the panel closes.
    void showOver(QWidget* window);

signals:
    void closedEvent(double elapsedSeconds);
    void linkClickedEvent(const QString& url, const QString& type);
    void itemViewedEvent(double elapsedSeconds, const QString& url, int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString contentFolder_;
    std::optional<OnboardingRemoteSource> remote_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* leftLink_;
    QPushButton* rightLink_;
    QPushButton* next_;
    QElapsedTimer shown_;
};

} // namespace Zdk
