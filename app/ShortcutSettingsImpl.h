#pragma once
// The private part of the shortcut registry, shared with the upgrade steps.
#include "app/ShortcutBindings.h"
#include "app/ShortcutSettings_.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

class QVBoxLayout;

namespace Zdk {

class ScrollArea;

class ShortcutSettings_::Impl_ : public QObject {
    Q_OBJECT
public:
    explicit Impl_(ShortcutSettings_* owner);
    ~Impl_() override;

    void connectBinding(ShortcutBinding* binding);
    QWidget* createPage();
    void appendRow(QVBoxLayout* section, ShortcutBinding* binding, const QString& label);
    template <typename F>
    void forEachBinding(F&& f) const
    {
        for (ShortcutBinding* b : actions)
            f(b);
        for (ShortcutBinding* b : mice)
            f(b);
        for (ShortcutBinding* b : modifiers)
            f(b);
    }

    // Upgrade steps of stored groups older than the current version.
    void runUpgrades(int fromVersion);
    void discardConflicts(const QKeySequence& sequence, const QString& label);
    void discardMouseConflicts(const MouseShortcut& value, const QString& label);
    void updateDefault(const QString& name, const QKeySequence& from, const QKeySequence& to, const QString& label);
    void introduce(const QString& name, const QKeySequence& sequence, const QString& label);
    void renameMouse(const QString& from, const QString& to);
    void clearAction(const QString& name);
    void reportLoadConflicts();

public slots:
    void checkConflicts(Zdk::ShortcutBinding* binding);
    void checkContrariness();

public:
    ShortcutSettings_* owner;
    QMap<QString, ActionBinding*> actions;
    QMap<QString, MouseBinding*> mice;
    QMap<QString, ModifierBinding*> modifiers;
    QStringList pendingMessages;
    QPointer<QWidget> mainWindow;
    QList<QPointer<QAction>> pendingActions;
    QVBoxLayout* actionsSection = nullptr;
    QVBoxLayout* mouseSection = nullptr;
    QVBoxLayout* modifiersSection = nullptr;
    QPointer<ScrollArea> page;
};

} // namespace Zdk
