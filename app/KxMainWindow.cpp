#include "app/KxMainWindow.h"

#include "app/CloseListener.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "paintdata/archive/AbstractArchive.h"
#include "app/seams/LogManager.h"
#include "zdkqt/DebugStreams.h"

#include <QCloseEvent>
#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMutex>
#include <QSettings>
#include <QToolBar>

#include <map>
#include <stdexcept>

namespace Zdk {

namespace {

const QString stateGroup = QStringLiteral("Main window Modern State");
const QString legacyStateGroup = QStringLiteral("Main window 2018");
const QByteArray blobMagic = QByteArrayLiteral("MUIState");
constexpr int blobStreamVersion = QDataStream::Qt_5_13; // 19, the same number as Qt 5.15's
constexpr char blobVersion = 0;

QString channel()
{
    return makeLogChannel("Kx Main Window");
}

struct ModeEntry {
    const char* settingsKey;
    const char* layoutFile;
};

const std::map<int, ModeEntry>& modeTable()
{
    static const std::map<int, ModeEntry> table = {
        {KxMainWindow::EDITION_MODE, {"state", "ui_mode_paint.wmui"}},
        {KxMainWindow::VISUALISATION_MODE, {"stateIRay", "ui_mode_render.wmui"}},
        {KxMainWindow::BAKING_MODE, {"stateBaking", "ui_mode_baking.wmui"}},
    };
    return table;
}

QByteArray readStoredUIState(const QString& key)
{
    QSettings settings;
    settings.beginGroup(stateGroup);
    if (settings.contains(key))
        return settings.value(key).toByteArray();
    settings.endGroup();
    settings.beginGroup(legacyStateGroup);
    return settings.value(key).toByteArray();
}

void writeStoredUIState(const QString& key, const QByteArray& value)
{
    QSettings settings;
    settings.beginGroup(stateGroup);
    settings.setValue(key, value);
}

// Default layouts are read once per run; a resource that cannot be opened is
// tried again at the next call.
QByteArray defaultUIState(KxMainWindow::UIMode mode)
{
    static QMutex mutex;
    static std::map<int, QByteArray> cache;
    QMutexLocker hold(&mutex);
    auto found = cache.find(mode);
    if (found != cache.end())
        return found->second;
    QFile file(QStringLiteral(":/%1").arg(KxMainWindow::layoutFileName(mode)));
    if (!file.open(QIODevice::ReadOnly)) {
        dbgError(channel()).noquote() << "Cannot load default state";
        return {};
    }
    return cache[mode] = file.readAll();
}

bool hasBlobHeader(const QByteArray& blob)
{
    return blob.size() > blobMagic.size() && blob.startsWith(blobMagic);
}

int modeOf(const QObject* widget)
{
    return widget->property("mode").toInt();
}

} // namespace

QString KxMainWindow::settingsKey(UIMode mode)
{
    return QString::fromLatin1(modeTable().at(mode).settingsKey);
}

QString KxMainWindow::layoutFileName(UIMode mode)
{
    return QString::fromLatin1(modeTable().at(mode).layoutFile);
}

bool KxMainWindow::belongsTo(int mode, int mask)
{
    if (mode == 0)
        return mask == 0;
    return (mask & mode) == mode;
}

KxMainWindow::KxMainWindow()
{
    setObjectName(QStringLiteral("KxMainWindow"));
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    // Project and mesh files dropped on the window are taken by the
    // application's event filter before the window sees them.
    setAcceptDrops(true);
    titleManager_ = new WindowTitleManager(this);
}

KxMainWindow::~KxMainWindow()
{
    delete titleManager_;
}

void KxMainWindow::changeMode(UIMode mode)
{
    const UIMode previous = currentMode_;
    emit uiModeAboutToChange(mode, previous);
    currentMode_ = mode;
    emit uiModeChanged(mode, previous);
}

void KxMainWindow::setUIMode(UIMode mode)
{
    if (mode != currentMode_)
        changeMode(mode);
}

void KxMainWindow::applyModeVisibility(bool onlyHide)
{
    auto apply = [&](QWidget* widget) {
        const bool belongs = belongsTo(currentMode_, modeOf(widget));
        if (!belongs)
            widget->setVisible(false);
        else if (!onlyHide)
            widget->setVisible(true);
    };
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        apply(dock);
    for (QToolBar* toolBar : findChildren<QToolBar*>())
        apply(toolBar);
}

void KxMainWindow::updateToggleViewActions()
{
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        dock->toggleViewAction()->setEnabled(belongsTo(currentMode_, modeOf(dock)));
    for (QToolBar* toolBar : findChildren<QToolBar*>())
        toolBar->toggleViewAction()->setEnabled(belongsTo(currentMode_, modeOf(toolBar)));
}

QByteArray KxMainWindow::currentUIState() const
{
    QMap<QString, QByteArray> entries;
    entries.insert(objectName(), saveState(0));
    if (QWidget* central = centralWidget())
        entries.insert(central->objectName(), central->property("zdkState").toByteArray());
    QByteArray blob = blobMagic;
    blob.append(blobVersion);
    QByteArray map;
    QDataStream stream(&map, QIODevice::WriteOnly);
    stream.setVersion(blobStreamVersion);
    stream << entries;
    return blob + map;
}

bool KxMainWindow::restoreUIState(const QByteArray& blob)
{
    return applyUIState(blob);
}

// A state that QMainWindow refuses counts as a failed restore, so that the
// caller falls back to the default layout instead of keeping a broken one.
bool KxMainWindow::applyUIState(const QByteArray& blob)
{
    QWidget* central = centralWidget();
    if (!hasBlobHeader(blob)) {
        const bool restored = restoreState(blob, 0);
        if (central != nullptr)
            central->setProperty("zdkState", QVariant());
        return restored;
    }
    if (blob.at(blobMagic.size()) != blobVersion)
        return false;
    QMap<QString, QByteArray> entries;
    QDataStream stream(blob.mid(blobMagic.size() + 1));
    stream.setVersion(blobStreamVersion);
    stream >> entries;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (!restoreState(entries.value(objectName()), 0))
        return false;
    if (central != nullptr)
        central->setProperty("zdkState", entries.value(central->objectName()));
    return true;
}

void KxMainWindow::saveCurrentUIState()
{
    if (docksHidden_ != 0 || !belongsTo(currentMode_, visitedModes_))
        return;
    emit uiStateAboutToBeSaved();
    writeStoredUIState(settingsKey(currentMode_), currentUIState());
}

void KxMainWindow::loadUIState(UIMode mode)
{
    const QString key = settingsKey(mode); // refuses unknown modes before anything changes
    if (mode != currentMode_)
        changeMode(mode);
    const QByteArray stored = readStoredUIState(key);
    if (!stored.isEmpty() && restoreUIState(stored))
        applyModeVisibility(true);
    else
        restoreDefaultUIState(currentMode_);
    updateToggleViewActions();
    visitedModes_ |= mode;
}

void KxMainWindow::restoreDefaultUIState(UIMode mode)
{
    const QByteArray blob = defaultUIState(mode);
    if (mode != currentMode_)
        changeMode(mode);
    if (blob.isEmpty() || !restoreUIState(blob))
        applyModeVisibility(false);
}

void KxMainWindow::switchUIMode(UIMode mode)
{
    saveCurrentUIState();
    if (!belongsTo(mode, visitedModes_))
        loadUIState(mode);
    loadUIState(mode);
}

QByteArray KxMainWindow::uiState(UIMode mode) const
{
    if (mode == currentMode_)
        return currentUIState();
    return readStoredUIState(settingsKey(mode));
}

void KxMainWindow::setUIState(const QByteArray& blob, UIMode mode)
{
    if (mode != currentMode_) {
        writeStoredUIState(settingsKey(mode), blob);
        return;
    }
    if (!blob.isEmpty() && restoreUIState(blob))
        applyModeVisibility(true);
    else
        restoreDefaultUIState(currentMode_);
    updateToggleViewActions();
    visitedModes_ |= currentMode_;
}

void KxMainWindow::setDocksHidden(bool hidden)
{
    if (docksHidden_ == 0 && hidden) {
        saveCurrentUIState();
        for (QDockWidget* dock : findChildren<QDockWidget*>())
            dock->hide();
        docksHidden_ = 1;
    } else if (docksHidden_ != 0 && !hidden) {
        docksHidden_ = 0;
        loadUIState(currentMode_);
    }
}

void KxMainWindow::restoreWindowGeometry()
{
    ensurePolished();
    const QByteArray geometry = readStoredUIState(QStringLiteral("geometry"));
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
    geometryRestored_ = true;
}

void KxMainWindow::exportUIStates(const QString& folder)
{
    if (folder.isEmpty())
        return;
    saveCurrentUIState();
    QSettings settings;
    settings.beginGroup(stateGroup);
    for (const auto& [mode, entry] : modeTable()) {
        const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(entry.layoutFile));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            dbgError(channel()).noquote() << "Failed to save main window state to file: " << path;
            continue;
        }
        file.write(settings.value(QString::fromLatin1(entry.settingsKey)).toByteArray());
        file.close();
        logInfo(channel(), QStringLiteral("UI state saved in %1").arg(path));
    }
}

bool KxMainWindow::forceClose()
{
    forcedClose_ = true;
    return close();
}

void KxMainWindow::closeEvent(QCloseEvent* event)
{
    if (forcedClose_) {
        if (closeListener_ != nullptr)
            closeListener_->closeForced(event);
        event->accept();
        return;
    }
    if (!isVisible() || (closeListener_ != nullptr && !closeListener_->canClose(event))) {
        event->ignore();
        return;
    }
    if (geometryRestored_)
        writeStoredUIState(QStringLiteral("geometry"), saveGeometry());
    saveCurrentUIState();
    setUpdatesEnabled(false);
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        if (dock->isFloating())
            dock->close();
    for (QToolBar* toolBar : findChildren<QToolBar*>())
        if (toolBar->isFloating())
            toolBar->close();
    setUpdatesEnabled(true);
    emit mainWindowAboutToClose();
    QMainWindow::closeEvent(event);
}

QMenu* KxMainWindow::createPopupMenu()
{
    auto* menu = new QMenu;
    auto addSorted = [&](auto widgets) {
        QMap<QString, QAction*> sorted;
        for (auto* widget : widgets)
            if (belongsTo(currentMode_, modeOf(widget)))
                sorted.insert(widget->toggleViewAction()->text(), widget->toggleViewAction());
        for (QAction* action : sorted)
            menu->addAction(action);
        menu->addSeparator();
    };
    if (docksHidden_ == 0)
        addSorted(findChildren<QDockWidget*>());
    addSorted(findChildren<QToolBar*>());
    return menu;
}

void KxMainWindow::setApplicationTitle(const QString& title)
{
    titleManager_->setApplicationTitle(title);
}

void KxMainWindow::setSubtitle(const QString& subtitle)
{
    titleManager_->setSubtitle(subtitle);
}

KxMainWindow::WindowTitleManager::WindowTitleManager(KxMainWindow* window)
    : window_(window)
{
    if (KxCoreApplication_* core = KxCoreApplication_::instance()) {
        connect(core, &KxCoreApplication_::projectOpened, this, &WindowTitleManager::onProjectOpened);
        connect(core, &KxCoreApplication_::projectAboutToClose, this, &WindowTitleManager::onProjectClosed);
    }
}

void KxMainWindow::WindowTitleManager::setApplicationTitle(const QString& title)
{
    applicationTitle_ = title;
    refresh();
}

void KxMainWindow::WindowTitleManager::setSubtitle(const QString& subtitle)
{
    subtitle_ = subtitle;
    refresh();
}

QString KxMainWindow::WindowTitleManager::title() const
{
    QString result = applicationTitle_;
    if (!subtitle_.isEmpty())
        result += QStringLiteral(" - ") + subtitle_;
    if (!projectTitle_.isEmpty())
        result += QStringLiteral(" - ") + projectTitle_;
    return result;
}

void KxMainWindow::WindowTitleManager::refresh()
{
    window_->setWindowTitle(title());
}

void KxMainWindow::WindowTitleManager::onProjectOpened()
{
    KxCoreApplication_* core = KxCoreApplication_::instance();
    if (core != nullptr && core->project() != nullptr) {
        project_ = core->project();
        connect(project_, &KxPaintProject::archiveChanged, this, &WindowTitleManager::onArchiveChanged,
                Qt::UniqueConnection);
    }
    onArchiveChanged();
}

void KxMainWindow::WindowTitleManager::onArchiveChanged()
{
    KxCoreApplication_* core = KxCoreApplication_::instance();
    KxPaintProject* project = core != nullptr ? core->project() : nullptr;
    if (project == nullptr) {
        projectTitle_.clear();
    } else {
        projectTitle_ = project->displayName();
        if (project->isReadOnly())
            projectTitle_ = QStringLiteral("%1 (%2)").arg(projectTitle_, KxMainWindow::tr("Read only"));
    }
    refresh();
}

void KxMainWindow::WindowTitleManager::onProjectClosed()
{
    if (project_)
        disconnect(project_, &KxPaintProject::archiveChanged, this, &WindowTitleManager::onArchiveChanged);
    project_.clear();
    projectTitle_.clear();
    refresh();
}

} // namespace Zdk
