#include "app/AboutDialog.h"

#include "app/ComponentVersions.h"
#include "app/ProductInfo.h"
#include "app/seams/SharedWidgets.h"
#include "kxapplicationstate/OptionalServices.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zdk {

namespace {

QString formText(const char* text)
{
    return QCoreApplication::translate("AboutDialog", text);
}

QLabel* addLabel(QBoxLayout* layout, const char* objectName, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(objectName));
    layout->addWidget(label);
    return label;
}

QToolButton* makeCopyButton()
{
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("copyToClipboardButton"));
    button->setToolTip(AboutDialog::tr("Copy to clipboard"));
    return button;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    // The form.
    setObjectName(QStringLiteral("AboutDialog"));
    resize(500, 450);
    setMinimumSize(500, 450);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setSizeGripEnabled(false);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    top->setSpacing(12);
    outer->addLayout(top);
    auto* appIcon = new QLabel(formText("Icon"), this);
    // The icon is rendered at the label's size; without one it would take a
    // top-level widget's default size.
    appIcon->resize(64, 64);
    appIcon->setObjectName(QStringLiteral("appIcon"));
    appIcon->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    top->addWidget(appIcon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    top->addLayout(column);
    QLabel* appName = addLabel(column, "appName", formText("Name"));
    appName->setIndent(0);
    auto* versionRow = new QHBoxLayout;
    versionRow->setObjectName(QStringLiteral("builNumberLayout"));
    column->addLayout(versionRow);
    QLabel* appVersion = addLabel(versionRow, "appVersion", formText("Version"));
    appVersion->setIndent(0);
    QToolButton* copyButton = makeCopyButton();
    versionRow->addWidget(copyButton, 0, Qt::AlignRight | Qt::AlignBottom);
    auto* group = new GroupWidget;
    group->setObjectName(QStringLiteral("additionalInformationGroup"));
    group->setCollapsable(true);
    group->setCollapsed(true);
    group->setTitle(formText("Additional information"));
    column->addWidget(group);
    auto* releaseNotes = new QLabel(formText("Release notes"));
    releaseNotes->setObjectName(QStringLiteral("releaseNotes"));
    releaseNotes->setOpenExternalLinks(true);
    column->addWidget(releaseNotes, 1);
    QLabel* copyright = addLabel(column, "copyright", QString());
    column->addStretch();
    addLabel(outer, "creditsLabel", formText("Legal Notices"));
    auto* credits = new QTextBrowser;
    credits->setObjectName(QStringLiteral("credits"));
    credits->setOpenLinks(false);
    credits->setOpenExternalLinks(false);
    credits->setMinimumHeight(150);
    outer->addWidget(credits, 1);
    addLabel(outer, "reportBugs", formText("Please report bugs or send ideas for improvements."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The content.
    const bool enhanced = qEnvironmentVariableIsSet("ZDK_TINTOR_ENHANCED_ABOUT");
    const VersionInfo application = applicationVersionInfo();
    installScrollInsideContent(credits);
    outer->setContentsMargins(20, 20, 20, 20);
    setWindowTitle(QStringLiteral("Mattra 3D Tintor"));
    appIcon->ensurePolished();
    appIcon->setPixmap(QIcon(QStringLiteral("style:kxpaint/icons/tintor.svg")).pixmap(appIcon->size()));
    QString name = QCoreApplication::applicationName();
    if (!application.preRelease.isEmpty())
        name += QStringLiteral(" (%1)").arg(application.preRelease);
    appName->setText(name);
    const QString revision = enhanced
                                 ? makeLink(QString::fromLatin1(Urls::sourceRevision).arg(application.commit),
                                            application.commit)
                                 : application.commit;
    appVersion->setOpenExternalLinks(true);
    appVersion->setText(tr("Version") + QStringLiteral("<br>")
                        + QStringLiteral("<strong>%1</strong> build %2<br>%3")
                              .arg(application.version)
                              .arg(application.buildNumber)
                              .arg(revision));
    connect(copyButton, &QToolButton::clicked, this, [application] { copyVersionToClipboard(application); });
    group->contentLayout()->setSpacing(10);
    for (const VersionInfo& component : componentVersions())
        group->contentLayout()->addLayout(makeComponentRow(component));
    // A component that is not part of the build has no version to show or copy.
    for (const QString& absent : absentComponents())
        group->contentLayout()->addWidget(
            new QLabel(QStringLiteral("%1<br><i>%2</i>").arg(absent, notAvailableInThisBuild())));
    // The layouts learn of the group's new size only from posted requests;
    // they are brought up to date first so the new size counts.
    connect(group, &GroupWidget::collapsed, this, [this] {
        // A request reaching the group can post one to the dialog in turn.
        for (int level = 0; level < 3; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        adjustSize();
    });
    releaseNotes->setText(makeLink(productUrl(Urls::releaseNotes), tr("Release notes")));
    copyright->setText(QStringLiteral("<strong>%1</strong>").arg(rightsNotice()));
    connect(credits, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { QDesktopServices::openUrl(url); });
    QFile notices(QStringLiteral("style:kxpaint/legal_notices.html"));
    if (notices.open(QIODevice::ReadOnly | QIODevice::Text))
        credits->setHtml(QString::fromUtf8(notices.readAll()));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    adjustSize();
}

QHBoxLayout* AboutDialog::makeComponentRow(const VersionInfo& info)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(
        QStringLiteral("%1 version<br><strong>%2</strong> commit %3").arg(info.displayName, info.version, info.commit)));
    row->addStretch();
    QToolButton* button = makeCopyButton();
    row->addWidget(button, 0, Qt::AlignBottom);
    QObject::connect(button, &QToolButton::clicked, button, [info] { copyVersionToClipboard(info); });
    return row;
}

void AboutDialog::copyVersionToClipboard(const VersionInfo& info)
{
    QApplication::clipboard()->setText(
        tr("%1, version %2\nBuild %3 - %4").arg(info.name, info.version).arg(info.buildNumber).arg(info.commit),
        QClipboard::Clipboard);
}

QString AboutDialog::makeLink(const QString& url, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url, text.isEmpty() ? url : text);
}

} // namespace Zdk
