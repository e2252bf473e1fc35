#include "app/ShortcutBindings.h"

#include "app/ShortcutSettings_.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace Zdk {

namespace {

// The one binding that captures input at a time.
ShortcutBinding* editedBinding = nullptr;

constexpr int modifierMask = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

QString keyText(int combined)
{
    QString text = QKeySequence(combined & ~(Qt::KeypadModifier | 0x01FFFFFF)).toString(QKeySequence::NativeText);
    if ((combined & Qt::KeypadModifier) != 0)
        text += QCoreApplication::translate("Zdk::ShortcutBinding", "NP_");
    return text + QKeySequence(combined & 0x01FFFFFF).toString(QKeySequence::NativeText);
}

} // namespace

ShortcutBinding::~ShortcutBinding()
{
    if (editedBinding == this)
        editedBinding = nullptr;
    for (ShortcutBinding* other : std::as_const(conflicts_))
        other->conflicts().remove(this);
    if (row_) {
        QWidget* widget = row_->widget;
        row_.reset();
        delete widget;
    }
}

QString ShortcutBinding::displayText(const QKeySequence& sequence)
{
    QStringList keys;
    for (int index = 0; index < sequence.count(); ++index)
        keys << keyText(sequence[index]);
    return keys.join(QStringLiteral(", "));
}

QString ShortcutBinding::description() const
{
    return row_ ? row_->description->text() : QString();
}

bool ShortcutBinding::isEditing() const
{
    return editedBinding == this;
}

QWidget* ShortcutBinding::createRow(const QString& label)
{
    if (row_) { // a second registration of the name replaces the row
        QWidget* old = row_->widget;
        row_.reset();
        delete old;
    }
    row_ = std::make_unique<ShortcutRow>();
    auto* widget = new QWidget;
    // The page (and with it the row) may go before the binding.
    connect(widget, &QObject::destroyed, this, [this, widget] {
        if (row_ && row_->widget.isNull())
            row_.reset();
        (void)widget;
    });
    widget->setObjectName(QStringLiteral("ShortcutBinding"));
    widget->setWindowTitle(QCoreApplication::translate("ShortcutBinding", "Shortcut binding"));
    widget->setProperty("title", widget->windowTitle());
    widget->resize(663, 26);
    auto* layout = new QHBoxLayout(widget);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 0, margins.right(), 0);
    row_->widget = widget;
    row_->description = new QLabel(label, widget);
    row_->description->setObjectName(QStringLiteral("description"));
    row_->description->setMinimumWidth(250);
    layout->addWidget(row_->description, 1);
    row_->binding = new QLabel(widget);
    row_->binding->setObjectName(QStringLiteral("binding"));
    row_->binding->setMinimumWidth(100);
    row_->binding->setContextMenuPolicy(Qt::ActionsContextMenu);
    row_->clearAction = new QAction(tr("Clear"), row_->binding);
    connect(row_->clearAction, &QAction::triggered, this, &ShortcutBinding::clearShortcut);
    row_->resetAction = new QAction(tr("Reset to default"), row_->binding);
    connect(row_->resetAction, &QAction::triggered, this, &ShortcutBinding::resetShortcutToDefault);
    row_->binding->addAction(row_->clearAction);
    row_->binding->addAction(row_->resetAction);
    layout->addWidget(row_->binding);
    row_->lineEdit = new QLineEdit(widget);
    row_->lineEdit->setObjectName(QStringLiteral("lineEdit"));
    row_->lineEdit->setMaximumWidth(100);
    row_->lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    row_->lineEdit->hide();
    layout->addWidget(row_->lineEdit);
    row_->edit = new QToolButton(widget);
    row_->edit->setObjectName(QStringLiteral("edit"));
    row_->edit->setIcon(QIcon(QStringLiteral("style:kxsettings/icons/edit.svg")));
    connect(row_->edit, &QToolButton::clicked, this, &ShortcutBinding::onEditClicked);
    layout->addWidget(row_->edit);
    row_->warning = new QLabel(widget);
    row_->warning->setObjectName(QStringLiteral("warning"));
    row_->warning->setScaledContents(true);
    row_->warning->setPixmap(QIcon(QStringLiteral("style:ImagesGUI/warning.svg")).pixmap(16, 16));
    row_->warning->hide();
    layout->addWidget(row_->warning);
    row_->spacer = new QWidget(widget);
    row_->spacer->setObjectName(QStringLiteral("horizontalSpacer"));
    row_->spacer->setFixedWidth(16);
    layout->addWidget(row_->spacer);
    return widget;
}

void ShortcutBinding::refreshRow()
{
    if (!row_)
        return;
    row_->binding->setText(text());
    row_->resetAction->setEnabled(isModified());
    emit bindingChanged(this);
}

void ShortcutBinding::onEditClicked()
{
    if (editedBinding == this) {
        stopEditing();
        return;
    }
    if (editedBinding != nullptr)
        editedBinding->stopEditing();
    if (!row_)
        return;
    row_->edit->setIcon(QIcon(QStringLiteral("style:kxsettings/icons/close.svg")));
    row_->binding->hide();
    row_->lineEdit->show();
    row_->lineEdit->clear();
    row_->lineEdit->setFocus(Qt::OtherFocusReason);
    row_->lineEdit->installEventFilter(this);
    pendingKey_ = 0;
    editedBinding = this;
    emit editStarted();
}

void ShortcutBinding::stopEditing()
{
    if (editedBinding != this)
        return;
    if (row_) {
        row_->edit->setIcon(QIcon(QStringLiteral("style:kxsettings/icons/edit.svg")));
        row_->binding->show();
        row_->lineEdit->hide();
        row_->lineEdit->removeEventFilter(this);
    }
    editedBinding = nullptr;
    emit editStopped();
}

bool ShortcutBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (!row_ || watched != row_->lineEdit)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouseEdited(static_cast<QMouseEvent*>(event)))
            stopEditing();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        if (code == Qt::Key_Backspace || code == Qt::Key_Delete) {
            clearShortcut();
            stopEditing();
        } else if (code == Qt::Key_Escape || code == Qt::Key_Return) {
            stopEditing();
        } else if (ShortcutSettings_::isEditableKey(code)) {
            if (keyEdited(key))
                stopEditing();
            pendingKey_ = event->type() == QEvent::KeyRelease ? 0 : code;
        }
        if (!key->isAutoRepeat() && row_)
            row_->lineEdit->setText(
                QKeySequence(pendingKey_ | int(key->modifiers())).toString(QKeySequence::NativeText));
        event->accept();
        return true;
    }
    default:
        return false;
    }
}

bool ShortcutBinding::matchHeld(int bindingModifiers, int bindingKey, bool exact, int heldModifiers, int heldKey)
{
    const int held = heldModifiers & modifierMask;
    const int own = bindingModifiers & modifierMask;
    const bool subset = (held & ~own) == 0;
    const bool needsUnheld = !exact;
    const bool hasUnheld = (own & ~held) != 0;
    if (heldKey != 0)
        return bindingKey == heldKey && subset && (!needsUnheld || hasUnheld);
    return subset && (exact || bindingKey != 0 || hasUnheld);
}

ActionBinding::ActionBinding(QAction* action, const QKeySequence& defaultSequence)
    : action_(action)
    , default_(defaultSequence)
{
}

void ActionBinding::setSequence(const QKeySequence& sequence)
{
    if (action_)
        action_->setShortcut(sequence);
    refreshRow();
}

QKeySequence ActionBinding::keySequence() const
{
    return action_ ? action_->shortcut() : QKeySequence();
}

QString ActionBinding::text() const
{
    return displayText(keySequence());
}

bool ActionBinding::keyEdited(const QKeyEvent* event)
{
    setSequence(QKeySequence(event->key() | int(event->modifiers())));
    return true;
}

bool ActionBinding::matchesHeldInput(int heldModifiers, int heldKey) const
{
    const QKeySequence sequence = keySequence();
    const int first = sequence.isEmpty() ? 0 : sequence[0];
    return matchHeld(first & modifierMask, first & 0x01FFFFFF, false, heldModifiers, heldKey);
}

bool ActionBinding::isModified() const
{
    return keySequence() != default_;
}

void ActionBinding::resetShortcutToDefault()
{
    setSequence(default_);
}

void ActionBinding::clearShortcut()
{
    setSequence(QKeySequence());
}

bool ActionBinding::conflictWithModifier(const ModifierBinding& other) const
{
    return modifierConflictsWithAction(other, *this);
}

bool ActionBinding::conflictWithMouse(const MouseBinding& other) const
{
    return mouseConflictsWithAction(other, *this);
}

bool ActionBinding::conflictWithAction(const ActionBinding& other) const
{
    return !keySequence().isEmpty() && keySequence() == other.keySequence();
}

MouseBinding::MouseBinding(const QString& name, const MouseShortcut& current)
    : name_(name)
    , current_(current)
{
}

void MouseBinding::setValue(const MouseShortcut& value)
{
    if (current_ == value)
        return;
    current_ = value;
    emit mouseShortcutChanged(name_);
    refreshRow();
}

QKeySequence MouseBinding::keySequence() const
{
    return QKeySequence(current_.key | current_.modifiers);
}

QString MouseBinding::text() const
{
    if (current_.buttons == 0)
        return QString();
    QString button;
    switch (current_.buttons) {
    case Qt::LeftButton: button = tr("Left"); break;
    case Qt::RightButton: button = tr("Right"); break;
    case Qt::MiddleButton: button = tr("Middle"); break;
    case Qt::BackButton: button = tr("Button 1"); break;
    case Qt::ForwardButton: button = tr("Button 2"); break;
    default: break;
    }
    const QString sequence = displayText(keySequence());
    if (sequence.isEmpty())
        return button;
    return sequence.endsWith(QLatin1Char('+')) ? sequence + button : sequence + QLatin1Char('+') + button;
}

bool MouseBinding::mouseEdited(const QMouseEvent* event)
{
    setValue({int(event->modifiers()), int(event->button()), pendingKey_});
    return true;
}

bool MouseBinding::matchesHeldInput(int heldModifiers, int heldKey) const
{
    return matchHeld(current_.modifiers, current_.key, true, heldModifiers, heldKey);
}

void MouseBinding::resetShortcutToDefault()
{
    setValue(default_);
}

void MouseBinding::clearShortcut()
{
    setValue(MouseShortcut{});
}

bool MouseBinding::conflictWithModifier(const ModifierBinding& other) const
{
    return modifierConflictsWithMouse(other, *this);
}

bool MouseBinding::conflictWithMouse(const MouseBinding& other) const
{
    return current_.buttons != 0 && current_ == other.current_;
}

bool MouseBinding::conflictWithAction(const ActionBinding& other) const
{
    return mouseConflictsWithAction(*this, other);
}

ModifierBinding::ModifierBinding(const QString& name, int key)
    : name_(name)
    , key_(key)
{
}

void ModifierBinding::setKey(int key)
{
    if (key_ == key)
        return;
    key_ = key;
    refreshRow();
}

QKeySequence ModifierBinding::keySequence() const
{
    return QKeySequence(key_);
}

QString ModifierBinding::text() const
{
    if (key_ == 0)
        return QString();
    return tr(displayText(keySequence()).toUtf8().constData());
}

bool ModifierBinding::keyEdited(const QKeyEvent* event)
{
    setKey(event->key());
    return true;
}

bool ModifierBinding::matchesHeldInput(int heldModifiers, int heldKey) const
{
    return matchHeld(0, key_, false, heldModifiers, heldKey);
}

void ModifierBinding::resetShortcutToDefault()
{
    setKey(defaultKey_);
}

void ModifierBinding::clearShortcut()
{
    setKey(0);
}

bool ModifierBinding::conflictWithModifier(const ModifierBinding& other) const
{
    return key_ != 0 && key_ == other.key_;
}

bool ModifierBinding::conflictWithMouse(const MouseBinding& other) const
{
    return modifierConflictsWithMouse(*this, other);
}

bool ModifierBinding::conflictWithAction(const ActionBinding& other) const
{
    return modifierConflictsWithAction(*this, other);
}

bool modifierConflictsWithMouse(const ModifierBinding& modifier, const MouseBinding& mouse)
{
    return modifier.key() != 0 && mouse.keySequence() == QKeySequence(modifier.key());
}

bool modifierConflictsWithAction(const ModifierBinding& modifier, const ActionBinding& action)
{
    return modifier.key() != 0 && QKeySequence(modifier.key()) == action.keySequence();
}

bool mouseConflictsWithAction(const MouseBinding& mouse, const ActionBinding& action)
{
    return mouse.value().key != 0 && mouse.keySequence() == action.keySequence();
}

} // namespace Zdk
