#pragma once
// The registry of every user-editable input binding (action shortcuts, mouse
// bindings, held-key modifiers) and the "Shortcuts" preferences page.
#include "app/AbstractSettings.h"
#include "app/MouseShortcut.h"

#include <QKeySequence>
#include <QList>
#include <QPair>

class QAction;
class QInputEvent;
class QMouseEvent;

namespace Zdk {

// How a modifier binding's key is written to the settings store.
QVariant modifierKeyValue(int key);

class ShortcutSettings_ : public AbstractSettings {
    Q_OBJECT
public:
    static constexpr int currentVersion = 19;

    ShortcutSettings_();
    ~ShortcutSettings_() override;
    static ShortcutSettings_* instance();

    QString title() const override;
    QString identifier() const override;
    QIcon icon() const override;
    QIcon warningIcon() const override;
    bool isValid() const override;
    void load(QSettings& settings) override;
    bool save(QSettings& settings) override;

    // scope 1 also adds the action to the main window.
    void registerAction(QAction* action, QKeySequence defaultSequence, const QString& label = QString(), int scope = 0);
    void registerMouseBinding(const QString& name, const QString& label, int modifiers, int buttons, int key);
    void registerModifierBinding(const QString& name, int defaultKey, const QString& label);

    bool matchesMouseBinding(const QString& name, const QMouseEvent* event, int heldKey) const;
    bool matchesMouseModifiers(const QString& name, const QInputEvent* event, int heldKey) const;
    bool matchesMouseModifiers(const QString& name, Qt::KeyboardModifiers modifiers, int heldKey) const;
    bool matchesModifierKey(const QString& name, int key) const;
    void mouseShortcut(const QString& name, int& key, int& modifiers, int& buttons) const;
    QList<QPair<QString, QString>> shortcutHints(Qt::KeyboardModifiers heldModifiers, int heldKey) const;
    static bool isEditableKey(int key);
    void setMainWindow(QWidget* mainWindow);

    // Messages of loading and upgrading, logged once the application started.
    QStringList pendingMessages() const;
    void resetAllShortcuts();

    class Impl_;
    Impl_* impl() const { return impl_; }

public slots:
    void onApplicationStarted();

signals:
    void mouseShortcutChanged(const QString& name);
    void allActionBindingsChanged();

protected:
    QWidget* createWidget() override;

private:
    Impl_* impl_;
};

} // namespace Zdk
