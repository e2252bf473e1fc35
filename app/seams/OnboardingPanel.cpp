#include "app/seams/OnboardingPanel.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Zdk {

namespace {

// Dims the window under the panel and follows its size.
class DimmingOverlay : public QWidget {
public:
    explicit DimmingOverlay(QWidget* window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("onboardingOverlay"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#onboardingOverlay { background: rgba(0, 0, 0, 160); }"));
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
};

} // namespace

OnboardingPanel::OnboardingPanel(const QString& /*language*/, const QString& contentFolder,
                                 const QString& /*fallbackImage*/, std::optional<OnboardingRemoteSource> remote,
                                 bool leftLinkAllowed, MessageCallback messages)
    : contentFolder_(contentFolder)
    , remote_(std::move(remote))
    , title_(new QLabel)
    , subtitle_(new QLabel)
    , leftLink_(new QLabel)
    , rightLink_(new QPushButton)
    , next_(new QPushButton(tr("Next")))
{
    setObjectName(QStringLiteral("onboardingPanel"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    title_->setObjectName(QStringLiteral("mainTitle"));
    subtitle_->setObjectName(QStringLiteral("subtitle"));
    subtitle_->hide();
    layout->addWidget(title_);
    layout->addWidget(subtitle_);
    auto* pages = new QLabel;
    pages->setObjectName(QStringLiteral("pages"));
    pages->setWordWrap(true);
    const QStringList found = QDir(contentFolder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    if (messages && found.isEmpty())
        messages(QStringLiteral("No local onboarding page in %1").arg(contentFolder));
    pages->setText(found.join(QLatin1Char('\n')));
    layout->addWidget(pages, 1);
    auto* bottom = new QHBoxLayout;
    leftLink_->setObjectName(QStringLiteral("leftLink"));
    leftLink_->setVisible(false);
    leftLink_->setEnabled(leftLinkAllowed);
    connect(leftLink_, &QLabel::linkActivated, this, [this](const QString& url) {
        emit linkClickedEvent(url, QStringLiteral("left"));
        QDesktopServices::openUrl(QUrl(url));
    });
    rightLink_->setObjectName(QStringLiteral("rightLink"));
    next_->setObjectName(QStringLiteral("nextButton"));
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(leftLink_);
    bottom->addStretch();
    bottom->addWidget(rightLink_);
    bottom->addWidget(next_);
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

void OnboardingPanel::setMainTitle(const QString& title) { title_->setText(title); }

void OnboardingPanel::setSubtitle(const QString& subtitle)
{
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void OnboardingPanel::setLeftLink(const QString& text, const QString& url)
{
    leftLink_->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, text));
    leftLink_->setVisible(true);
}

void OnboardingPanel::setRightLinkText(const QString& text) { rightLink_->setText(text); }

void OnboardingPanel::setDefaultButton(const QString& objectName)
{
    rightLink_->setDefault(objectName == rightLink_->objectName());
    next_->setDefault(objectName == next_->objectName());
}

void OnboardingPanel::showOver(QWidget* window)
{
    if (window != nullptr) {
        auto* overlay = new DimmingOverlay(window);
        auto* layout = new QVBoxLayout(overlay);
        layout->addWidget(this, 0, Qt::AlignCenter);
        connect(this, &QObject::destroyed, overlay, &QObject::deleteLater);
        overlay->show();
    }
    shown_.start();
    show();
}

void OnboardingPanel::closeEvent(QCloseEvent* event)
{
    emit closedEvent(shown_.isValid() ? shown_.elapsed() / 1000.0 : 0.0);
    event->accept();
}

} // namespace Zdk
