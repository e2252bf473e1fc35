#include "app/ConfigurationIssuesDialog.h"

#include "app/KxGuiApplication_.h"
#include "app/ProductInfo.h"
#include "app/seams/MessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zdk {

namespace {

QString formText(const char* text)
{
    return QCoreApplication::translate("ConfigurationIssuesDialog", text);
}

QString wrapped(const QString& text)
{
    return QStringLiteral("<html><body>%1</body></html>").arg(text);
}

QString strong(const QString& text)
{
    return QStringLiteral("<strong>%1</strong>").arg(text);
}

QLabel* wordWrapped(const char* objectName, const QString& text = {})
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(true);
    return label;
}

// An issue section: a box with a title and its text.
QFrame* issueBox(const char* boxName, const char* layoutName, const char* titleName, const QString& title,
                 QLabel* text)
{
    auto* box = new QFrame;
    box->setObjectName(QLatin1String(boxName));
    auto* layout = new QVBoxLayout(box);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 10);
    auto* heading = new QLabel(title);
    heading->setObjectName(QLatin1String(titleName));
    layout->addWidget(heading);
    layout->addWidget(text);
    return box;
}

QString link(const char* address, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(productUrl(address), text);
}

} // namespace

ConfigurationIssuesDialog::ConfigurationIssuesDialog(int issueType, int tdrIssue, bool glFailed,
                                                     const QPair<QString, QString>& disk, const GlInformation& gl,
                                                     const QString& glError, bool unrecognizedAdapter, QWidget* parent)
    : QDialog(parent)
    , grid_(new QGridLayout(this))
    , dontAskAgain_(new QCheckBox)
{
    // The form.
    setObjectName(QStringLiteral("ConfigurationIssuesDialog"));
    resize(700, 270);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setWindowTitle(formText("Configuration Issues"));
    grid_->setObjectName(QStringLiteral("gridLayout"));
    grid_->setVerticalSpacing(10);
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("headerBox"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setObjectName(QStringLiteral("headerLayout"));
    headerLayout->setContentsMargins(0, 0, 0, 10);
    QLabel* gpuName = wordWrapped("gpuName");
    QLabel* nb = wordWrapped("nb");
    headerLayout->addWidget(gpuName);
    headerLayout->addWidget(nb);
    grid_->addWidget(header, 0, 1);
    QLabel* diskIssues = wordWrapped("diskIssues");
    QLabel* gpuIssues = wordWrapped("gpuIssues");
    QLabel* driverIssues = wordWrapped("driverIssues");
    QLabel* tdrIssues = wordWrapped("tdrIssues");
    QFrame* diskBox = issueBox("diskIssuesBox", "diskIssuesLayout", "diskIssuesTitle", formText("DISK SPACE"), diskIssues);
    QFrame* gpuBox = issueBox("gpuIssuesBox", "gpuIssuesLayout", "gpuIssuesTitle", formText("GPU ISSUE"), gpuIssues);
    QFrame* driverBox =
        issueBox("driverIssuesBox", "driverIssuesLayout", "driverIssuesTitle", formText("DRIVER ISSUE"), driverIssues);
    QFrame* tdrBox = issueBox("tdrIssuesBox", "tdrIssuesLayout", "tdrIssuesTitle", formText("TDR ISSUE"), tdrIssues);
    grid_->addWidget(diskBox, 1, 1);
    grid_->addWidget(gpuBox, 2, 1);
    grid_->addWidget(driverBox, 3, 1);
    grid_->addWidget(tdrBox, 4, 1);
    grid_->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 1);
    dontAskAgain_->setObjectName(QStringLiteral("dontAskAgain"));
    grid_->addWidget(dontAskAgain_, 6, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(8);
    auto* additional = new QWidget;
    additional->setObjectName(QStringLiteral("additionalInfos"));
    auto* additionalLayout = new QVBoxLayout(additional);
    additionalLayout->setObjectName(QStringLiteral("additionalInfosLayout"));
    additionalLayout->setSpacing(0);
    additionalLayout->setContentsMargins(0, 0, 0, 0);
    auto* dontAskAgainLabel = new QLabel(formText("Don't show me this popup again"));
    dontAskAgainLabel->setObjectName(QStringLiteral("dontAskAgainLabel"));
    additionalLayout->addWidget(dontAskAgainLabel, 0, Qt::AlignTop);
    auto* tdrDontAskAgain = new QLabel(formText("This Window will reappear if the TDR value changes again"));
    tdrDontAskAgain->setObjectName(QStringLiteral("tdrDontAskAgain"));
    additionalLayout->addWidget(tdrDontAskAgain, 0, Qt::AlignBottom);
    buttons->addWidget(additional);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* quit = new QPushButton(formText("Quit"));
    quit->setObjectName(QStringLiteral("quit"));
    auto* keepGoing = new QPushButton(formText("Continue anyway"));
    keepGoing->setObjectName(QStringLiteral("keepGoing"));
    buttons->addWidget(quit);
    buttons->addWidget(keepGoing);
    grid_->addLayout(buttons, 6, 1);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(keepGoing, &QPushButton::clicked, this, &QDialog::accept);
    QMetaObject::connectSlotsByName(this);

    // The content.
    const QPixmap warning = QIcon(QStringLiteral("style:ImagesGUI/warning.svg")).pixmap(13, 13);
    for (int row = 1; row <= grid_->rowCount() - 3; ++row) {
        auto* icon = new QLabel;
        icon->setPixmap(warning);
        grid_->addWidget(icon, row, 0, Qt::AlignTop);
    }
    const QString name = strong(KxGuiApplication_::applicationDisplayName());
    const QString colour = styleColor(0).name();
    gpuName->setText(wrapped(QStringLiteral("<p>%1</p>").arg(tr("%1 is running on your %2 GPU.").arg(name, strong(gl.renderer)))));

    QString driverText;
    switch (issueType) {
    case UnrecognizedGpu:
        driverText = QStringLiteral("<p>%1</p>")
                         .arg(tr("Your GPU is not <span style=\"color:%1;\"><strong>recognized</strong></span> as a "
                                 "model supported by %2.")
                                  .arg(colour, name));
        break;
    case OutdatedDriver:
        driverText =
            tr("<p>It looks like the driver of your GPU is <span style=\"color:%1;\"><strong>outdated</strong></span>."
               "</p><p>You should update it for a better experience since an outdated driver could lead to "
               "<strong>unexpected behaviors</strong> and <strong>crashes</strong>.<br/>Note however that new "
               "drivers may not be available for your GPU model.</p>")
                .arg(colour);
        break;
    case IntegratedGpuInUse:
        driverText = QStringLiteral("<p>%1</p>")
                         .arg(tr("%1 currently run on a integrated graphics adapter, but it seems that an integrated "
                                 "graphics card is also available. Using the <strong>dedicated GPU</strong> is "
                                 "recommended for a better experience. Try to re-launch the application again and "
                                 "force it's execution on it.")
                                  .arg(name));
        break;
    case KnownDriverIssue:
        driverText = QStringLiteral("<p>%1</p>")
                         .arg(tr("The current driver version of your GPU is known to have issues with %1. This can "
                                 "lead to frequent glitches, freezes or even crashes. Please ")
                                  .arg(name)
                              + link(Urls::amdDrivers, tr("update"))
                              + tr(" your GPU drivers to resolve the issue. The recommended minimum version is 21.3.1. "
                                   "For more information we recommend taking a look at our ")
                              + link(Urls::gpuDriverCompatibility, tr("dedicated documentation")) + QStringLiteral("."));
        break;
    default:
        hideIssueRow(driverBox);
    }
    if (!driverText.isEmpty()) {
        driverIssues->setText(wrapped(driverText));
        driverIssues->setOpenExternalLinks(true);
    }

    if (tdrIssue == 1) {
        tdrIssues->setText(wrapped(
            QStringLiteral("<p>%1</p><p>%2</p><p>%3</p>")
                .arg(tr("Your current TDR (Timeout Detection Recovery) is too low."),
                     tr("The TDR is a Windows mechanism built to detect and recover from situations in which the "
                        "computer can freeze and require a reboot.<br/>")
                         + tr("%1's heavy use of the GPU can trigger this mechanism when computing complex operations, "
                              "leading to a crash.")
                               .arg(name),
                     tr("We <b>strongly</b> recommend to modify the TDR value, otherwise we can't ensure the stability "
                        "of the application.<br/>")
                         + tr("To help you with this process, we've put together a simple ")
                         + link(Urls::gpuTimeouts, tr("step-by-step guide")) + QStringLiteral("."))));
        tdrIssues->setOpenExternalLinks(true);
    } else {
        hideIssueRow(tdrBox);
        tdrDontAskAgain->hide();
    }

    if (glFailed) {
        const QString error = glError.isEmpty() ? tr("Unknown error") : glError;
        const QString first =
            tr("We were not able to launch <strong>%1</strong> due to the following error:").arg(name)
            + htmlList({QStringLiteral("<span style=\"color:%1; text-indent:5px;\"><strong>%2<strong></span>")
                            .arg(colour, error)});
        const QString second = tr("Your GPU must meet the following requirements:")
                               + htmlList({tr("<strong>OpenGL 3.3</strong> and <strong>GLSL 3.3</strong> compatible"),
                                           tr("At least <strong>2GB</strong> of Video RAM"),
                                           tr("Up to date driver installed")});
        gpuIssues->setText(wrapped(first + second));
        keepGoing->hide();
        dontAskAgain_->hide();
        dontAskAgainLabel->hide();
    } else {
        hideIssueRow(gpuBox);
    }

    if (unrecognizedAdapter)
        nb->setText(wrapped(tr("If your %1 isn't your main GPU, try to re-launch %2 again and force it's execution on it.")
                                .arg(strong(gl.renderer), name)));
    else
        nb->hide();

    if (!disk.first.isEmpty())
        diskIssues->setText(wrapped(
            tr("<p>The free disk space on the drive <b>%1</b> is too low and will create stability issues when "
               "working.</p><p>We recommend to free some space or to change the default cache location in the main "
               "<b>Settings</b> of the application under the section <b>Temporary Files</b>.</p><p>The current cache "
               "location is: <b>%2</b></p>")
                .arg(disk.first, disk.second)));
    else
        hideIssueRow(diskBox);
}

bool ConfigurationIssuesDialog::dontAskAgain() const
{
    return dontAskAgain_->isChecked();
}

QString ConfigurationIssuesDialog::htmlList(const QStringList& items)
{
    QString list = QStringLiteral("<ul>");
    for (const QString& item : items)
        list += QStringLiteral("<li>%1</li>").arg(item);
    return list + QStringLiteral("</ul>");
}

void ConfigurationIssuesDialog::hideIssueRow(QWidget* box)
{
    box->hide();
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    const int index = grid_->indexOf(box);
    if (index < 0)
        return;
    grid_->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    if (QLayoutItem* icon = grid_->itemAtPosition(row, 0); icon != nullptr && icon->widget() != nullptr)
        icon->widget()->hide();
}

} // namespace Zdk
