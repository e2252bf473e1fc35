#include "app/WelcomeScreenPlugin.h"

#include "app/KxGuiApplication_.h"
#include "app/OnboardingHooks.h"
#include "app/ProductInfo.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/RunTimeFeatures.h"
#include "app/seams/OnboardingPanel.h"
#include "zdkqt/ApplicationPaths.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/FileOperations.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <tuple>

namespace Zdk {

namespace {

constexpr std::array<int, 3> applicationVersion{9, 0, 0};
const char* const contentRepository = "corvane/atelion-onboarding";

struct PanelKind {
    int kind;
    const char* environmentVariable;
    const char* defaultFolder;
    const char* remoteBranch;
    const char* analyticsName;
};
constexpr PanelKind welcomeKind{0, "MATTRA_TINTOR_WELCOME_DATA_PATH", "welcome_panel", "welcome", "Welcome"};
constexpr PanelKind whatsNewKind{1, "MATTRA_TINTOR_WHATSNEW_DATA_PATH", "whatsnew_panel", "9.0.0", "WhatsNew"};

QString onboardingText(const char* text)
{
    return QCoreApplication::translate("Onboarding", text);
}

OnboardingPanel* showPanel(const PanelKind& kind, const QString& language)
{
    if (!WelcomeScreenPlugin::onboardingPanelsAvailable())
        return nullptr;
    const QString variable = qEnvironmentVariable(kind.environmentVariable);
    QString folder = variable;
    std::optional<OnboardingRemoteSource> remote;
    if (variable.isEmpty()) {
        folder = applicationResourceFilePath(QString::fromLatin1(kind.defaultFolder));
        remote = OnboardingRemoteSource{QString::fromLatin1(contentRepository), QString::fromLatin1(kind.remoteBranch)};
    }
    auto* panel = new OnboardingPanel(language, folder, QStringLiteral(":kxpaint/images/onboarding_fallback.png"),
                                      std::move(remote), true, onboardingMessage);
    panel->setProperty("analyticsName", QString::fromLatin1(kind.analyticsName));
    if (kind.kind == welcomeKind.kind) {
        panel->setMainTitle(onboardingText("Welcome"));
        panel->setDefaultButton(QStringLiteral("nextButton"));
    } else {
        panel->setMainTitle(onboardingText("What's new"));
        panel->setSubtitle(onboardingText("Version %1").arg(QStringLiteral("9.0.0")));
        panel->setLeftLink(onboardingText("Release notes"), productUrl(Urls::releaseNotes));
        panel->setDefaultButton(QStringLiteral("rightLink"));
    }
    panel->setRightLinkText(onboardingText("Learn more"));
    const OnboardingCloseUsage closeUsage{kind.kind};
    const OnboardingItemViewUsage itemViewUsage{kind.kind};
    const OnboardingLinkUsage linkUsage{kind.kind};
    QObject::connect(panel, &OnboardingPanel::closedEvent, panel,
                     [closeUsage](double elapsed) { closeUsage({float(elapsed)}); }, Qt::DirectConnection);
    QObject::connect(
        panel, &OnboardingPanel::linkClickedEvent, panel,
        [linkUsage](const QString& url, const QString& type) { linkUsage({url, type}); }, Qt::DirectConnection);
    QObject::connect(
        panel, &OnboardingPanel::itemViewedEvent, panel,
        [itemViewUsage](double elapsed, const QString& url, int index) {
            itemViewUsage({url, unsigned(std::max(index, 0)), float(elapsed)});
        },
        Qt::DirectConnection);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, panel, &QWidget::close);
    panel->showOver(KxGuiApplication_::currentMainWidget());
    disableMenuBarWhileAlive(panel);
    return panel;
}

// The home screen: six large buttons to the product's pages and the sample project.
class WelcomeScreen : public QDialog {
    Q_OBJECT
public:
    WelcomeScreen(QWidget* parent, QObject* projectManagement, bool dontDisplayAgain)
        : QDialog(parent)
        , projectManagement_(projectManagement)
    {
        setObjectName(QStringLiteral("WelcomeScreen"));
        auto* outer = new QHBoxLayout(this);
        outer->setObjectName(QStringLiteral("horizontalLayout"));
        outer->setSpacing(2);
        outer->setContentsMargins(2, 2, 2, 2);
        banner_ = new QLabel;
        banner_->setObjectName(QStringLiteral("banner"));
        outer->addWidget(banner_);
        auto* right = new QVBoxLayout;
        right->setObjectName(QStringLiteral("verticalLayout"));
        outer->addLayout(right, 1);
        auto* frame = new QFrame;
        frame->setObjectName(QStringLiteral("frame"));
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFrameShadow(QFrame::Plain);
        frame->setLineWidth(0);
        right->addWidget(frame, 1);
        auto* grid = new QGridLayout(frame);
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);
        const std::tuple<const char*, const char*, const char*> buttons[] = {
            {"tutorials", "Tutorials", "welcome-tutorials"}, {"doc", "Online documentation", "welcome-doc"},
            {"samples", "Start painting", "welcome-samples"},  {"website", "Website", "welcome-website"},
            {"forums", "Forums", "welcome-forums"},          {"community_assets", "Community assets", "welcome-share"},
        };
        int index = 0;
        for (const auto& [name, text, icon] : buttons) {
            auto* button = new QToolButton;
            button->setObjectName(QLatin1String(name));
            button->setText(QCoreApplication::translate("WelcomeScreen", text));
            button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
            button->setIconSize(QSize(100, 100));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setIcon(QIcon(QStringLiteral("style:kxpaint/icons/%1.svg").arg(QLatin1String(icon))));
            grid->addWidget(button, index / 3, index % 3);
            ++index;
        }
        auto* bottom = new QHBoxLayout;
        bottom->setObjectName(QStringLiteral("horizontalLayout_2"));
        bottom->setContentsMargins(6, 6, 6, 6);
        dontDisplayAgain_ = new QCheckBox(QCoreApplication::translate("WelcomeScreen", "Do not display again"));
        dontDisplayAgain_->setObjectName(QStringLiteral("dontDisplayAgain"));
        bottom->addWidget(dontDisplayAgain_);
        bottom->addStretch();
        auto* close = new QPushButton(QCoreApplication::translate("WelcomeScreen", "Close"));
        close->setObjectName(QStringLiteral("pushButton"));
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        bottom->addWidget(close);
        right->addLayout(bottom);
        QMetaObject::connectSlotsByName(this);

        setWindowTitle(tr("Home screen"));
        setFixedSize(600, 360);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        bannerPixmap_ = QPixmap(QStringLiteral("style:kxpaint/images/welcome.png"));
        banner_->installEventFilter(this);
        rescaleBanner();
        dontDisplayAgain_->setChecked(dontDisplayAgain);
    }

    bool dontDisplayAgain() const { return dontDisplayAgain_->isChecked(); }

private slots:
    void on_tutorials_clicked() { QDesktopServices::openUrl(QUrl(productUrl(Urls::tutorials))); }
    void on_doc_clicked() { QDesktopServices::openUrl(QUrl(productUrl(Urls::documentation))); }
    void on_website_clicked() { QDesktopServices::openUrl(QUrl(productUrl(Urls::website))); }
    void on_forums_clicked() { QDesktopServices::openUrl(QUrl(productUrl(Urls::forums))); }
    void on_community_assets_clicked() { QDesktopServices::openUrl(QUrl(productUrl(Urls::communityAssets))); }
    void on_samples_clicked()
    {
        accept();
        // Project management may be gone by now; then nothing is opened.
        if (projectManagement_ != nullptr)
            QMetaObject::invokeMethod(projectManagement_, "onOpenSamples");
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == banner_ && event->type() == QEvent::Resize)
            rescaleBanner();
        return QDialog::eventFilter(watched, event);
    }

private:
    void rescaleBanner()
    {
        if (bannerPixmap_.isNull())
            return;
        const qreal ratio = devicePixelRatioF();
        QPixmap scaled = bannerPixmap_.scaledToHeight(int(banner_->height() * ratio), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        banner_->setPixmap(scaled);
    }

    QPointer<QObject> projectManagement_;
    QLabel* banner_;
    QCheckBox* dontDisplayAgain_;
    QPixmap bannerPixmap_;
};

} // namespace

WelcomeScreenPlugin::WelcomeScreenPlugin(QObject* projectManagement, bool showAtStartup)
    : projectManagement_(projectManagement)
    , showAtStartup_(showAtStartup)
{
    // A panel closed by the application's quit must not bring up the home screen.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { showAtStartup_ = false; });
}

bool WelcomeScreenPlugin::onboardingPanelsAvailable()
{
    return isRunTimeFeatureEnabled(VersionChecking);
}

OnboardingPanel* WelcomeScreenPlugin::showWelcomePanel(const QString& language, bool /*automatic*/)
{
    return showPanel(welcomeKind, language);
}

OnboardingPanel* WelcomeScreenPlugin::showWhatsNewPanel(const QString& language, bool /*automatic*/)
{
    return showPanel(whatsNewKind, language);
}

void WelcomeScreenPlugin::displayWelcomeScreen()
{
    showWelcomeScreen(true);
}

void WelcomeScreenPlugin::displayWelcomeScreenAtStartup()
{
    if (showAtStartup_)
        showWelcomeScreen(false);
}

void WelcomeScreenPlugin::showWelcomeScreen(bool force)
{
    const QString key = QStringLiteral("WelcomeScreen/dontDisplay");
    const bool dontDisplay = QSettings().value(key, false).toBool();
    if (dontDisplay && !force)
        return;
    WelcomeScreen screen(KxGuiApplication_::currentMainWidget(), projectManagement_.data(), dontDisplay);
    screen.exec();
    QSettings().setValue(key, screen.dontDisplayAgain());
}

void runWelcomeScreenStartup(const QString& language, WelcomeScreenPlugin* plugin)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Onboarding"));
    OnboardingPanel* panel = nullptr;
    if (WelcomeScreenPlugin::onboardingPanelsAvailable()) {
        if (!settings.value(QStringLiteral("WelcomeAlreadyShown"), false).toBool())
            panel = WelcomeScreenPlugin::showWelcomePanel(language, true);
        settings.setValue(QStringLiteral("WelcomeAlreadyShown"), true);
    }
    if (WelcomeScreenPlugin::onboardingPanelsAvailable() && panel == nullptr) {
        const std::array<int, 3> stored{settings.value(QStringLiteral("WhatsNewLastShownMajor"), 0).toInt(),
                                        settings.value(QStringLiteral("WhatsNewLastShownMinor"), 0).toInt(),
                                        settings.value(QStringLiteral("WhatsNewLastShownPatch"), 0).toInt()};
        if (stored < applicationVersion) {
            removeRecursively(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                     + QStringLiteral("/onboarding"));
            panel = WelcomeScreenPlugin::showWhatsNewPanel(language, true);
        }
        settings.setValue(QStringLiteral("WhatsNewLastShownMajor"), applicationVersion[0]);
        settings.setValue(QStringLiteral("WhatsNewLastShownMinor"), applicationVersion[1]);
        settings.setValue(QStringLiteral("WhatsNewLastShownPatch"), applicationVersion[2]);
    }
    if (plugin == nullptr)
        return;
    if (panel != nullptr)
        QObject::connect(panel, &QObject::destroyed, plugin, DeferredWelcomeScreen{plugin}, Qt::DirectConnection);
    else
        plugin->displayWelcomeScreenAtStartup();
}

} // namespace Zdk

#include "WelcomeScreenPlugin.moc"
