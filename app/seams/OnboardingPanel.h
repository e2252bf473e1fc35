#pragma once
// Stand-in for the onboarding panel of the online services until it lands: a
// panel laid over the main window under a dimming overlay, with titles, the
// local pages of its content folder one at a time ("Next" turns them, "Learn
// more" opens the page shown in the browser), and a close button. Downloading
// pages from the content repository is not part of this build.
#include <QElapsedTimer>
#include <QFrame>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTextBrowser;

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
    // Shows page `index` and reports the page left as viewed; an index
    // outside the pages changes nothing.
    void showPage(int index);

    QString contentFolder_;
    std::optional<OnboardingRemoteSource> remote_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* leftLink_;
    QTextBrowser* page_;
    QPushButton* rightLink_;
    QPushButton* next_;
    QStringList pages_;
    int current_ = 0;
    QElapsedTimer shown_;
    QElapsedTimer pageShown_;
};

} // namespace Zdk
