#include "app/seams/OnboardingPanel.h"

#include "kxapplicationstate/OptionalServices.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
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
    , page_(new QTextBrowser)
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
    page_->setObjectName(QStringLiteral("pages"));
    page_->setOpenExternalLinks(true);
    layout->addWidget(page_, 1);
    const QDir folder(contentFolder);
    for (const QString& name : folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
        pages_ << folder.absoluteFilePath(name);
    if (messages && pages_.isEmpty())
        messages(QStringLiteral("No local onboarding page in %1").arg(contentFolder));
    auto* bottom = new QHBoxLayout;
    leftLink_->setObjectName(QStringLiteral("leftLink"));
    leftLink_->setVisible(false);
    leftLink_->setEnabled(leftLinkAllowed);
    connect(leftLink_, &QLabel::linkActivated, this, [this](const QString& url) {
        emit linkClickedEvent(url, QStringLiteral("left"));
        QDesktopServices::openUrl(QUrl(url));
    });
    rightLink_->setObjectName(QStringLiteral("rightLink"));
    connect(rightLink_, &QPushButton::clicked, this, [this] {
        const QString url = QUrl::fromLocalFile(pages_.value(current_)).toString();
        emit linkClickedEvent(url, QStringLiteral("right"));
        QDesktopServices::openUrl(QUrl(url));
    });
    next_->setObjectName(QStringLiteral("nextButton"));
    connect(next_, &QPushButton::clicked, this, [this] { showPage(current_ + 1); });
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(leftLink_);
    bottom->addStretch();
    bottom->addWidget(rightLink_);
    bottom->addWidget(next_);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    showPage(0);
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

void OnboardingPanel::showPage(int index)
{
    if (pages_.isEmpty()) {
        // The pages would come from the content repository, whose download
        // this build does not have.
        page_->setHtml(QStringLiteral("<i>%1</i>").arg(
            tr("No page is installed, and downloading them is %1.").arg(notAvailableInThisBuild())));
    } else if (index >= 0 && index < pages_.size()) {
        if (pageShown_.isValid())
            emit itemViewedEvent(pageShown_.elapsed() / 1000.0, QUrl::fromLocalFile(pages_[current_]).toString(),
                                 current_);
        current_ = index;
        page_->setSource(QUrl::fromLocalFile(pages_[current_]));
        pageShown_.start();
    }
    next_->setEnabled(current_ + 1 < pages_.size());
    rightLink_->setEnabled(!pages_.isEmpty());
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
