#include "app/StyleManagement.h"

#include "app/KxGuiApplication_.h"
#include "app/ProxyStyle.h"
#include "app/ShortcutSettings_.h"
#include "app/SingletonHolder.h"
#include "app/seams/MessageBox.h"
#include "kxapplicationstate/FileChoosers.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTextStream>

namespace Zdk {

class StyleManagement::Impl_ {
public:
    explicit Impl_(StyleManagement* owner)
        : owner(owner)
    {
    }

    void refreshMenuState();
    // Moves the watch, when on, to the current style sheet path.
    void watchStyleSheet();
    void updateOverlay(QPoint cursor);
    void endDebugUI();

    StyleManagement* owner;
    QPointer<QWidget> highlighted;
    std::unique_ptr<QLabel> overlay;
    QAction* loadAction = nullptr;
    QAction* resetAction = nullptr;
    QAction* reloadAction = nullptr;
    QAction* watchAction = nullptr;
    QFileSystemWatcher watcher;
};

namespace {

bool isDefaultPath(const QString& path)
{
    return path == StyleManagement::kDefaultStyleSheet;
}

QString describeWidget(const QWidget* widget)
{
    QString parents;
    for (const QObject* parent = widget->parent(); parent != nullptr; parent = parent->parent())
        parents += QStringLiteral("<li>%1 (Name: %2)</li>")
                       .arg(QString::fromLatin1(parent->metaObject()->className()), parent->objectName());
    QString properties;
    for (const QByteArray& name : widget->dynamicPropertyNames()) {
        const QVariant value = widget->property(name.constData());
        const QString shown = value.canConvert<QString>()
                                  ? QStringLiteral("\"%1\"").arg(value.toString())
                                  : QStringLiteral("Type ") + QString::fromLatin1(value.typeName());
        properties += QStringLiteral("<li>%1: %2</li>").arg(QString::fromLatin1(name), shown);
    }
    return QStringLiteral("<b>Name:</b> %1<br><b>Class:</b> %2<br><b>Size:</b> %3,%4<br><b>Parents:</b><ul>%5</ul>"
                          "<b>Dynamic properties:</b><ul>%6</ul>")
        .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
        .arg(widget->width())
        .arg(widget->height())
        .arg(parents, properties);
}

} // namespace

void StyleManagement::Impl_::refreshMenuState()
{
    const QString path = styleSheetPath();
    const bool isDefault = isDefaultPath(path);
    if (resetAction != nullptr)
        resetAction->setEnabled(!isDefault);
    if (reloadAction != nullptr)
        reloadAction->setEnabled(!isDefault);
    if (loadAction != nullptr)
        loadAction->setToolTip(tr("Current Stylesheet: ") + (isDefault ? tr("default") : path));
}

void StyleManagement::Impl_::watchStyleSheet()
{
    if (!watcher.files().isEmpty())
        watcher.removePaths(watcher.files());
    if (watchAction != nullptr && watchAction->isChecked())
        watcher.addPath(styleSheetPath());
}

void StyleManagement::Impl_::updateOverlay(QPoint cursor)
{
    overlay->move(cursor + QPoint(3, 3));
    QWidget* widget = QApplication::widgetAt(cursor);
    if (widget == nullptr) {
        overlay->setText(QString());
    } else if (widget != highlighted) {
        if (highlighted != nullptr)
            setStyleProperty(highlighted, "debugUI", QVariant());
        setStyleProperty(widget, "debugUI", true);
        highlighted = widget;
        overlay->setText(describeWidget(widget));
    }
    overlay->adjustSize();
}

void StyleManagement::Impl_::endDebugUI()
{
    qApp->removeEventFilter(owner);
    overlay.reset();
    if (highlighted != nullptr)
        setStyleProperty(highlighted, "debugUI", QVariant());
    highlighted = nullptr;
    QApplication::restoreOverrideCursor();
}

StyleManagement::StyleManagement(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl_>(this))
{
    if (QStyle* style = QStyleFactory::create(QStringLiteral("windows")))
        QApplication::setStyle(style);
    reload();
    QPalette palette = QApplication::palette();
    const QColor link = styleColor(1);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Link, link);
        palette.setBrush(group, QPalette::LinkVisited, link);
    }
    QApplication::setPalette(palette);
    connect(&d->watcher, &QFileSystemWatcher::fileChanged, this, &StyleManagement::reload);
}

StyleManagement::~StyleManagement()
{
    if (d->overlay)
        d->endDebugUI();
}

QString StyleManagement::styleSheetPath()
{
    return QSettings().value(kStyleSheetLocationKey, kDefaultStyleSheet).toString();
}

void StyleManagement::reload()
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return;
    QFile file(styleSheetPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        application->setStyleSheet(QString());
        return;
    }
    QString styleSheet;
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        translateLinearGradient(line);
        styleSheet += line;
    }
    application->setStyleSheet(styleSheet);
    // Editors that save by replacing the file end the watch on the old one.
    if (d->watchAction != nullptr && d->watchAction->isChecked() && !d->watcher.files().contains(file.fileName()))
        d->watcher.addPath(file.fileName());
    d->refreshMenuState();
}

void StyleManagement::createStyleMenu()
{
    KxGuiApplication_* gui = KxGuiApplication_::instance();
    if (gui == nullptr)
        return;
    auto* menu = new QMenu(tr("Style"), gui->mainWindow());
    menu->setObjectName(QStringLiteral("Style"));
    menu->setToolTipsVisible(true);
    ShortcutSettings_* shortcuts = SingletonHolder<ShortcutSettings_>::instance();

    d->loadAction = menu->addAction(tr("Load StyleSheet"), this, &StyleManagement::onOpenStyleSheet);

    d->reloadAction = menu->addAction(tr("Reload"), this, &StyleManagement::reload);
    d->reloadAction->setObjectName(QStringLiteral("RELOAD_STYLE"));
    if (shortcuts != nullptr)
        shortcuts->registerAction(d->reloadAction, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), tr("Reload style"));

    d->watchAction = menu->addAction(tr("Watch modifications"));
    d->watchAction->setCheckable(true);
    connect(d->watchAction, &QAction::toggled, this, [this](bool checked) {
        d->watchStyleSheet();
        if (checked)
            reload();
    });

    d->resetAction = menu->addAction(tr("Reset to default path"), this, &StyleManagement::onResetStyleSheetPath);
    menu->addSeparator();

    QAction* debugAction = menu->addAction(QStringLiteral("Debug UI"), this, &StyleManagement::onDebugUI);
    debugAction->setObjectName(QStringLiteral("DEBUG_UI"));
    if (shortcuts != nullptr)
        shortcuts->registerAction(debugAction, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), QString());

    gui->insertMenu(menu);
    d->refreshMenuState();
}

void StyleManagement::onOpenStyleSheet()
{
    const QString chosen = fileDialogFunctions().openFile(KxGuiApplication_::currentMainWidget(),
                                                          tr("Select StyleSheet"), styleSheetPath(),
                                                          tr("Qt Style Sheet (*.qss)"));
    if (chosen.isEmpty())
        return;
    if (!QFileInfo::exists(chosen)) {
        if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
            application->setStyleSheet(QString());
        return;
    }
    QSettings().setValue(kStyleSheetLocationKey, chosen);
    d->watchStyleSheet();
    reload();
}

void StyleManagement::onResetStyleSheetPath()
{
    QSettings().setValue(kStyleSheetLocationKey, kDefaultStyleSheet);
    d->watchStyleSheet();
    reload();
}

void StyleManagement::onDebugUI()
{
    // A second start while the mode runs begins it afresh.
    if (d->overlay)
        d->endDebugUI();
    d->overlay = std::make_unique<QLabel>();
    d->overlay->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput);
    d->overlay->show();
    d->updateOverlay(QCursor::pos());
    QApplication::setOverrideCursor(Qt::CrossCursor);
    qApp->installEventFilter(this);
}

bool StyleManagement::eventFilter(QObject* watched, QEvent* event)
{
    if (!d->overlay)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        d->updateOverlay(static_cast<QMouseEvent*>(event)->globalPos());
        return true;
    case QEvent::MouseButtonPress:
        d->endDebugUI();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            d->endDebugUI();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Zdk
