#include "app/SettingsManager_.h"

#include "app/AbstractSettings.h"
#include "app/seams/SharedWidgets.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Zdk {

namespace {
SettingsManager_* theManager = nullptr;
}

SettingsManager_::SettingsManager_()
{
    setupUi();
    setWindowTitle(QStringLiteral("Mattra 3D Tintor"));
    installScrollInsideContent(list_);
    list_->setCurrentRow(0);
    theManager = this;
}

SettingsManager_::~SettingsManager_()
{
    if (theManager == this)
        theManager = nullptr;
}

SettingsManager_* SettingsManager_::instance()
{
    return theManager;
}

void SettingsManager_::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SettingsManager"));
    resize(700, 500);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* vertical = new QVBoxLayout;
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    auto* horizontal = new QHBoxLayout;
    horizontal->setObjectName(QStringLiteral("horizontalLayout"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("listWidget"));
    list_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMinimumSize(90, 0);
    list_->setMaximumSize(90, QWIDGETSIZE_MAX);
    list_->setIconSize(QSize(64, 64));
    list_->setMovement(QListView::Static);
    list_->setSpacing(12);
    list_->setViewMode(QListView::IconMode);
    horizontal->addWidget(list_);
    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("stackedWidget"));
    horizontal->addWidget(stack_, 1);
    vertical->addLayout(horizontal, 1);
    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("horizontal_separator"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    vertical->addWidget(separator);
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("bottomHorizontalLayout"));
    bottom->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    errorIcon_ = new QLabel(this);
    errorIcon_->setObjectName(QStringLiteral("errorIcon"));
    bottom->addWidget(errorIcon_);
    errorMessage_ = new QLabel(this);
    errorMessage_->setObjectName(QStringLiteral("errorMessage"));
    errorMessage_->setAlignment(Qt::AlignVCenter);
    bottom->addWidget(errorMessage_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName(QStringLiteral("buttonBox"));
    bottom->addWidget(buttons_);
    vertical->addLayout(bottom);
    grid->addLayout(vertical, 0, 0, 1, 1);
    setWindowTitle(QCoreApplication::translate("SettingsManager", "Settings"));
    stack_->setCurrentIndex(-1);
    connect(buttons_, &QDialogButtonBox::accepted, this, &SettingsManager_::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &SettingsManager_::reject);
    connect(list_, &QListWidget::currentRowChanged, stack_, &QStackedWidget::setCurrentIndex);
    QMetaObject::connectSlotsByName(this);
}

void SettingsManager_::addSettings(AbstractSettings* page)
{
    auto* item = new QListWidgetItem(page->icon(), page->title(), list_);
    item->setTextAlignment(Qt::AlignHCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    stack_->addWidget(page->widget());
    pages_.push_back(page);
    connect(page, &AbstractSettings::validStateChanged, this, &SettingsManager_::onSettingsValidityChanged);
    QSettings settings;
    settings.beginGroup(page->identifier());
    page->load(settings);
    settings.endGroup();
}

QSettings* SettingsManager_::settingsFor(const AbstractSettings* page) const
{
    auto* settings = new QSettings;
    settings->beginGroup(page->identifier());
    return settings;
}

void SettingsManager_::applyAll()
{
    QSettings settings;
    for (AbstractSettings* page : pages_) {
        settings.beginGroup(page->identifier());
        page->apply(settings);
        settings.endGroup();
    }
}

void SettingsManager_::onSettingsValidityChanged()
{
    QStringList invalidTitles;
    for (AbstractSettings* page : pages_) {
        const QList<QListWidgetItem*> items = list_->findItems(page->title(), Qt::MatchExactly);
        if (items.isEmpty())
            continue;
        QListWidgetItem* item = items.first();
        if (page->isValid()) {
            item->setIcon(page->icon());
            item->setToolTip(QString());
        } else {
            invalidTitles << page->title();
            item->setIcon(page->warningIcon());
            item->setToolTip(tr("One or several errors have been found in %1 settings").arg(page->title()));
        }
    }
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(invalidTitles.isEmpty());
    if (invalidTitles.isEmpty()) {
        errorIcon_->setPixmap(QPixmap());
        errorMessage_->setText(QString());
    } else {
        errorIcon_->setPixmap(QIcon(QStringLiteral("style:ImagesGUI/warning.svg")).pixmap(16, 16));
        errorMessage_->setText(
            tr("One or several errors have been found in %1 settings").arg(invalidTitles.join(tr(" - "))));
    }
}

void SettingsManager_::accept()
{
    bool restartNeeded = false;
    QSettings settings;
    for (AbstractSettings* page : pages_) {
        settings.beginGroup(page->identifier());
        if (!page->save(settings))
            restartNeeded = true;
        settings.endGroup();
    }
    {
        QSettings second;
        for (AbstractSettings* page : pages_) {
            second.beginGroup(page->identifier());
            page->apply(second);
            second.endGroup();
        }
    }
    settings.sync();
    QDialog::accept();
    if (!restartNeeded)
        return;
    const auto answer = QMessageBox::question(
        nullptr, tr("Restart"),
        tr("You need to restart %1 to take into account your changes.\n\nDo you want to restart now?")
            .arg(QStringLiteral("Mattra 3D Tintor")),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        emit requestApplicationRestart();
}

void SettingsManager_::reject()
{
    QSettings settings;
    for (AbstractSettings* page : pages_) {
        settings.beginGroup(page->identifier());
        page->load(settings);
        settings.endGroup();
    }
    QDialog::reject();
}

} // namespace Zdk
