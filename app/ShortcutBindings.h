#pragma once
// The three kinds of user-editable input binding and their editor rows.
#include "app/MouseShortcut.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QToolButton;
class QWidget;

namespace Zdk {

class ActionBinding;
class MouseBinding;
class ModifierBinding;

// The widgets of one row of the shortcuts page.
struct ShortcutRow {
    QPointer<QWidget> widget;
    QLabel* description = nullptr;
    QLabel* binding = nullptr;
    QLineEdit* lineEdit = nullptr;
    QToolButton* edit = nullptr;
    QLabel* warning = nullptr;
    QWidget* spacer = nullptr;
    QAction* clearAction = nullptr;
    QAction* resetAction = nullptr;
};

class ShortcutBinding : public QObject {
    Q_OBJECT
public:
    ~ShortcutBinding() override;

    virtual bool conflictWithModifier(const ModifierBinding& other) const = 0;
    virtual bool conflictWithMouse(const MouseBinding& other) const = 0;
    virtual bool conflictWithAction(const ActionBinding& other) const = 0;
    virtual QKeySequence keySequence() const = 0;
    virtual QString text() const = 0;
    virtual bool keyEdited(const QKeyEvent* event) = 0;
    virtual bool mouseEdited(const QMouseEvent* event) = 0;
    virtual bool matchesHeldInput(int heldModifiers, int heldKey) const = 0;
    virtual bool isModified() const = 0;

    bool hasRow() const { return row_ != nullptr; }
    ShortcutRow* row() const { return row_.get(); }
    QWidget* createRow(const QString& label);
    void refreshRow();
    QSet<ShortcutBinding*>& conflicts() { return conflicts_; }
    QString description() const;
    bool isEditing() const;

    // The display text of a sequence: keypad keys get an "NP_" prefix.
    static QString displayText(const QKeySequence& sequence);

public slots:
    virtual void resetShortcutToDefault() = 0;
    virtual void clearShortcut() = 0;
    void onEditClicked();
    void stopEditing();

signals:
    void bindingChanged(Zdk::ShortcutBinding* binding);
    void conflictStateChanged();
    void editStarted();
    void editStopped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Modifier and key bits of a binding for the viewport hints.
    static bool matchHeld(int bindingModifiers, int bindingKey, bool exact, int heldModifiers, int heldKey);

    std::unique_ptr<ShortcutRow> row_;
    int pendingKey_ = 0;
    QSet<ShortcutBinding*> conflicts_;
};

class ActionBinding : public ShortcutBinding {
    Q_OBJECT
public:
    ActionBinding(QAction* action, const QKeySequence& defaultSequence);
    QAction* action() const { return action_; }
    void setAction(QAction* action) { action_ = action; }
    QKeySequence defaultSequence() const { return default_; }
    void setDefaultSequence(const QKeySequence& sequence) { default_ = sequence; }
    void setSequence(const QKeySequence& sequence);

    bool conflictWithModifier(const ModifierBinding& other) const override;
    bool conflictWithMouse(const MouseBinding& other) const override;
    bool conflictWithAction(const ActionBinding& other) const override;
    QKeySequence keySequence() const override;
    QString text() const override;
    bool keyEdited(const QKeyEvent* event) override;
    bool mouseEdited(const QMouseEvent*) override { return false; }
    bool matchesHeldInput(int heldModifiers, int heldKey) const override;
    bool isModified() const override;
    void resetShortcutToDefault() override;
    void clearShortcut() override;

private:
    QPointer<QAction> action_;
    QKeySequence default_;
};

class MouseBinding : public ShortcutBinding {
    Q_OBJECT
public:
    MouseBinding(const QString& name, const MouseShortcut& current);
    QString name() const { return name_; }
    MouseShortcut value() const { return current_; }
    MouseShortcut defaultValue() const { return default_; }
    void setDefaultValue(const MouseShortcut& value) { default_ = value; }
    void setValue(const MouseShortcut& value);

    bool conflictWithModifier(const ModifierBinding& other) const override;
    bool conflictWithMouse(const MouseBinding& other) const override;
    bool conflictWithAction(const ActionBinding& other) const override;
    QKeySequence keySequence() const override;
    QString text() const override;
    bool keyEdited(const QKeyEvent*) override { return false; }
    bool mouseEdited(const QMouseEvent* event) override;
    bool matchesHeldInput(int heldModifiers, int heldKey) const override;
    bool isModified() const override { return !(current_ == default_); }
    void resetShortcutToDefault() override;
    void clearShortcut() override;

signals:
    void mouseShortcutChanged(const QString& name);

private:
    QString name_;
    MouseShortcut current_;
    MouseShortcut default_;
};

class ModifierBinding : public ShortcutBinding {
    Q_OBJECT
public:
    ModifierBinding(const QString& name, int key);
    QString name() const { return name_; }
    int key() const { return key_; }
    int defaultKey() const { return defaultKey_; }
    void setDefaultKey(int key) { defaultKey_ = key; }
    void setKey(int key);

    bool conflictWithModifier(const ModifierBinding& other) const override;
    bool conflictWithMouse(const MouseBinding& other) const override;
    bool conflictWithAction(const ActionBinding& other) const override;
    QKeySequence keySequence() const override;
    QString text() const override;
    bool keyEdited(const QKeyEvent* event) override;
    bool mouseEdited(const QMouseEvent*) override { return false; }
    bool matchesHeldInput(int heldModifiers, int heldKey) const override;
    bool isModified() const override { return key_ != defaultKey_; }
    void resetShortcutToDefault() override;
    void clearShortcut() override;

private:
    QString name_;
    int key_ = 0;
    int defaultKey_ = 0;
};

// Collision rules between two bindings of any kinds.
bool modifierConflictsWithMouse(const ModifierBinding& modifier, const MouseBinding& mouse);
bool modifierConflictsWithAction(const ModifierBinding& modifier, const ActionBinding& action);
bool mouseConflictsWithAction(const MouseBinding& mouse, const ActionBinding& action);

} // namespace Zdk
