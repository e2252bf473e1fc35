#include "app/ShortcutSettingsImpl.h"

#include "app/seams/LogManager.h"
#include "app/seams/MessageBox.h"
#include "app/seams/SharedWidgets.h"

#include <QAction>
#include <QInputEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace Zdk {

namespace {
ShortcutSettings_* theShortcuts = nullptr;
const QString versionKey = QStringLiteral("SHORTCUT_SETTINGS_VERSION_ID");
const QString placeholderText = QStringLiteral("__TEMPORARY__ACTION__");
} // namespace

// The Linux store keeps a plain int as text, which would read back as an
// action's key sequence ("6" is one); a long is stored with its type.
QVariant modifierKeyValue(int key)
{
    return QVariant::fromValue<long>(key);
}

ShortcutSettings_::Impl_::Impl_(ShortcutSettings_* owner_)
    : owner(owner_)
{
}

ShortcutSettings_::Impl_::~Impl_()
{
    forEachBinding([](ShortcutBinding* binding) { binding->disconnect(); });
    qDeleteAll(actions);
    qDeleteAll(mice);
    qDeleteAll(modifiers);
}

void ShortcutSettings_::Impl_::connectBinding(ShortcutBinding* binding)
{
    connect(binding, &ShortcutBinding::bindingChanged, this, &Impl_::checkConflicts);
    connect(binding, &ShortcutBinding::bindingChanged, this, &Impl_::checkContrariness);
    connect(binding, &ShortcutBinding::conflictStateChanged, owner, &AbstractSettings::validStateChanged);
    connect(binding, &ShortcutBinding::editStarted, this, [this] { setScrollInsideContentEnabled(page, false); });
    connect(binding, &ShortcutBinding::editStopped, this, [this] { setScrollInsideContentEnabled(page, true); });
    if (auto* mouse = qobject_cast<MouseBinding*>(binding))
        connect(mouse, &MouseBinding::mouseShortcutChanged, owner, &ShortcutSettings_::mouseShortcutChanged);
}

void ShortcutSettings_::Impl_::checkConflicts(ShortcutBinding* changed)
{
    auto record = [changed](ShortcutBinding* other, bool collide) {
        if (other == changed || !changed->hasRow() || !other->hasRow())
            return;
        const bool recorded = changed->conflicts().contains(other);
        if (collide == recorded)
            return;
        for (auto [a, b] : {std::pair{changed, other}, std::pair{other, changed}}) {
            if (collide)
                a->conflicts().insert(b);
            else
                a->conflicts().remove(b);
            ShortcutRow* row = a->row();
            const bool conflicted = !a->conflicts().isEmpty();
            row->warning->setVisible(conflicted);
            row->spacer->setVisible(!conflicted);
            if (collide)
                row->warning->setToolTip(b->description());
        }
        emit changed->conflictStateChanged();
        emit other->conflictStateChanged();
    };
    for (ActionBinding* other : std::as_const(actions))
        record(other, changed->conflictWithAction(*other));
    for (MouseBinding* other : std::as_const(mice))
        record(other, changed->conflictWithMouse(*other));
    for (ModifierBinding* other : std::as_const(modifiers))
        record(other, changed->conflictWithModifier(*other));
}

void ShortcutSettings_::Impl_::checkContrariness()
{
    for (ActionBinding* binding : std::as_const(actions))
        if (!binding->hasRow() || !binding->isModified())
            return;
    emit owner->allActionBindingsChanged();
}

void ShortcutSettings_::Impl_::appendRow(QVBoxLayout* section, ShortcutBinding* binding, const QString& label)
{
    QWidget* row = binding->createRow(label);
    if (section != nullptr)
        section->addWidget(row);
    binding->refreshRow();
}

QWidget* ShortcutSettings_::Impl_::createPage()
{
    auto* content = new QWidget;
    auto* main = new QVBoxLayout(content);
    main->setContentsMargins(0, 0, 0, 0);
    auto makeSection = [&](const QString& title) {
        auto* section = new QVBoxLayout;
        auto* header = new QLabel(title, content);
        header->setProperty("header", true);
        section->addWidget(header);
        main->addLayout(section);
        return section;
    };
    actionsSection = makeSection(tr("Actions"));
    mouseSection = makeSection(tr("Mouse shortcuts"));
    modifiersSection = makeSection(tr("Modifiers shortcuts"));
    auto* reset = new QPushButton(tr("Reset all to default"), content);
    reset->setObjectName(QStringLiteral("resetAll"));
    connect(reset, &QPushButton::released, owner, &ShortcutSettings_::resetAllShortcuts);
    main->addWidget(reset);
    main->addStretch(1);
    page = new ScrollArea;
    page->setBackgroundRole(QPalette::Window);
    page->setWidgetResizable(true);
    page->setWidget(content);
    return page;
}

ShortcutSettings_::ShortcutSettings_()
    : impl_(new Impl_(this))
{
    registerMouseShortcutMetaType();
    theShortcuts = this;
}

ShortcutSettings_::~ShortcutSettings_()
{
    if (theShortcuts == this)
        theShortcuts = nullptr;
    delete impl_;
}

ShortcutSettings_* ShortcutSettings_::instance()
{
    return theShortcuts;
}

QString ShortcutSettings_::title() const { return tr("Shortcuts"); }
QString ShortcutSettings_::identifier() const { return QStringLiteral("Shortcuts"); }
QIcon ShortcutSettings_::icon() const { return QIcon(QStringLiteral("style:kxsettings/icons/shortcuts.svg")); }
QIcon ShortcutSettings_::warningIcon() const
{
    return QIcon(QStringLiteral("style:kxsettings/icons/shortcuts_warning.svg"));
}

bool ShortcutSettings_::isValid() const
{
    bool valid = true;
    impl_->forEachBinding([&valid](ShortcutBinding* binding) { valid = valid && binding->conflicts().isEmpty(); });
    return valid;
}

QWidget* ShortcutSettings_::createWidget()
{
    return impl_->createPage();
}

void ShortcutSettings_::registerAction(QAction* action, QKeySequence defaultSequence, const QString& label, int scope)
{
    const QString rowLabel = label.isNull() ? action->text() : label;
    const QString name = action->objectName();
    ActionBinding* binding = impl_->actions.value(name);
    if (binding != nullptr) {
        const QKeySequence current = binding->keySequence();
        QAction* previous = binding->action();
        if (previous != nullptr && previous != action && previous->text() == placeholderText)
            delete previous;
        binding->setAction(action);
        action->setShortcut(current);
        binding->refreshRow();
    } else {
        action->setShortcut(defaultSequence);
        binding = new ActionBinding(action, defaultSequence);
        impl_->actions.insert(name, binding);
        impl_->connectBinding(binding);
    }
    action->setShortcutContext(Qt::ApplicationShortcut);
    if (scope == 1) {
        if (impl_->mainWindow)
            impl_->mainWindow->addAction(action);
        else
            impl_->pendingActions.append(action);
    }
    binding->setDefaultSequence(defaultSequence);
    impl_->appendRow(impl_->actionsSection, binding, rowLabel);
}

void ShortcutSettings_::registerMouseBinding(const QString& name, const QString& label, int modifiers, int buttons,
                                             int key)
{
    const MouseShortcut value{modifiers, buttons, key};
    MouseBinding* binding = impl_->mice.value(name);
    if (binding == nullptr) {
        binding = new MouseBinding(name, value);
        impl_->mice.insert(name, binding);
        impl_->connectBinding(binding);
    }
    binding->setDefaultValue(value);
    impl_->appendRow(impl_->mouseSection, binding, label);
    emit mouseShortcutChanged(name);
}

void ShortcutSettings_::registerModifierBinding(const QString& name, int defaultKey, const QString& label)
{
    ModifierBinding* binding = impl_->modifiers.value(name);
    if (binding == nullptr) {
        binding = new ModifierBinding(name, defaultKey);
        impl_->modifiers.insert(name, binding);
        impl_->connectBinding(binding);
    }
    binding->setDefaultKey(defaultKey);
    impl_->appendRow(impl_->modifiersSection, binding, label);
}

bool ShortcutSettings_::matchesMouseBinding(const QString& name, const QMouseEvent* event, int heldKey) const
{
    const MouseBinding* binding = impl_->mice.value(name);
    if (binding == nullptr)
        return false;
    const MouseShortcut value = binding->value();
    return value.modifiers == int(event->modifiers()) && value.buttons == int(event->buttons()) && value.key == heldKey;
}

bool ShortcutSettings_::matchesMouseModifiers(const QString& name, Qt::KeyboardModifiers modifiers, int heldKey) const
{
    const MouseBinding* binding = impl_->mice.value(name);
    return binding != nullptr && binding->value().modifiers == int(modifiers) && binding->value().key == heldKey;
}

bool ShortcutSettings_::matchesMouseModifiers(const QString& name, const QInputEvent* event, int heldKey) const
{
    return matchesMouseModifiers(name, event->modifiers(), heldKey);
}

bool ShortcutSettings_::matchesModifierKey(const QString& name, int key) const
{
    const ModifierBinding* binding = impl_->modifiers.value(name);
    return binding != nullptr && binding->key() == key;
}

void ShortcutSettings_::mouseShortcut(const QString& name, int& key, int& modifiers, int& buttons) const
{
    const MouseBinding* binding = impl_->mice.value(name);
    const MouseShortcut value = binding != nullptr ? binding->value() : MouseShortcut{};
    key = value.key;
    modifiers = value.modifiers;
    buttons = value.buttons;
}

QList<QPair<QString, QString>> ShortcutSettings_::shortcutHints(Qt::KeyboardModifiers heldModifiers, int heldKey) const
{
    QList<QPair<QString, QString>> hints;
    for (ActionBinding* binding : std::as_const(impl_->actions))
        if (binding->hasRow() && binding->matchesHeldInput(int(heldModifiers), heldKey))
            hints.append({binding->row()->binding->text(), binding->row()->description->text()});
    if (!hints.isEmpty())
        hints.append({QString(), QString()});
    for (MouseBinding* binding : std::as_const(impl_->mice))
        if (binding->hasRow() && binding->matchesHeldInput(int(heldModifiers), heldKey))
            hints.append({binding->row()->binding->text(), binding->row()->description->text()});
    return hints;
}

bool ShortcutSettings_::isEditableKey(int key)
{
    return (key >= 0x20 && key <= 0xFFFFFF) || (key >= Qt::Key_F1 && key <= Qt::Key_F35) || key == Qt::Key_Tab;
}

void ShortcutSettings_::setMainWindow(QWidget* mainWindow)
{
    impl_->mainWindow = mainWindow;
    for (const QPointer<QAction>& action : std::as_const(impl_->pendingActions))
        if (action && mainWindow != nullptr)
            mainWindow->addAction(action);
}

QStringList ShortcutSettings_::pendingMessages() const
{
    return impl_->pendingMessages;
}

void ShortcutSettings_::onApplicationStarted()
{
    for (const QString& message : std::as_const(impl_->pendingMessages))
        logError(QStringLiteral("Shortcut settings"), message);
}

void ShortcutSettings_::load(QSettings& settings)
{
    for (const QString& key : settings.childKeys()) {
        if (key == versionKey)
            continue;
        const QVariant value = settings.value(key);
        if (value.type() == QVariant::String) {
            const QKeySequence sequence(value.toString());
            if (ActionBinding* binding = impl_->actions.value(key)) {
                binding->setSequence(sequence);
            } else {
                auto* placeholder = new QAction(placeholderText, this);
                placeholder->setObjectName(key);
                placeholder->setShortcut(sequence);
                auto* created = new ActionBinding(placeholder, QKeySequence());
                impl_->actions.insert(key, created);
                impl_->connectBinding(created);
            }
        } else if (value.userType() == qMetaTypeId<MouseShortcut>() || value.canConvert<MouseShortcut>()) {
            const MouseShortcut shortcut = value.value<MouseShortcut>();
            if (MouseBinding* binding = impl_->mice.value(key)) {
                binding->setValue(shortcut);
            } else {
                auto* created = new MouseBinding(key, shortcut);
                impl_->mice.insert(key, created);
                impl_->connectBinding(created);
            }
        } else if (value.canConvert<int>()) {
            const int code = value.toInt();
            if (ModifierBinding* binding = impl_->modifiers.value(key)) {
                binding->setKey(code);
            } else {
                auto* created = new ModifierBinding(key, code);
                impl_->modifiers.insert(key, created);
                impl_->connectBinding(created);
            }
        }
    }
    const int version = settings.value(versionKey, currentVersion).toInt();
    impl_->runUpgrades(version);
    if (version < currentVersion)
        save(settings);
    impl_->reportLoadConflicts();
}

// Every binding writes its value, a cleared one as its empty form (empty text,
// all-zero mouse value, key 0), so that a clearing survives a restart instead
// of letting the registered default come back.
bool ShortcutSettings_::save(QSettings& settings)
{
    if (settings.value(versionKey, currentVersion).toInt() <= currentVersion)
        settings.setValue(versionKey, currentVersion);
    for (auto it = impl_->actions.cbegin(); it != impl_->actions.cend(); ++it) {
        const QKeySequence sequence = it.value()->keySequence();
        if (!sequence.isEmpty() || !it.value()->defaultSequence().isEmpty() || settings.contains(it.key()))
            settings.setValue(it.key(), sequence.toString(QKeySequence::PortableText));
    }
    for (auto it = impl_->mice.cbegin(); it != impl_->mice.cend(); ++it) {
        const MouseShortcut value = it.value()->value();
        if (!value.isNull() || !it.value()->defaultValue().isNull() || settings.contains(it.key()))
            settings.setValue(it.key(), QVariant::fromValue(value));
    }
    for (auto it = impl_->modifiers.cbegin(); it != impl_->modifiers.cend(); ++it) {
        int key = it.value()->key();
        if (key == Qt::Key_unknown)
            key = 0;
        if (key != 0 || it.value()->defaultKey() != 0 || settings.contains(it.key()))
            settings.setValue(it.key(), modifierKeyValue(key));
    }
    return true;
}

void ShortcutSettings_::resetAllShortcuts()
{
    const auto answer = execMessageBox(
        3, widget(), QStringLiteral("shortcuts_message_box"), QStringLiteral("Mattra 3D Tintor"),
        tr("Are you sure you want to reset all the action and mouse shortcuts to their default value?"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    impl_->forEachBinding([](ShortcutBinding* binding) { binding->resetShortcutToDefault(); });
}

void ShortcutSettings_::Impl_::reportLoadConflicts()
{
    bool found = false;
    for (auto a = actions.cbegin(); a != actions.cend() && !found; ++a)
        for (auto b = std::next(a); b != actions.cend() && !found; ++b)
            found = !a.value()->keySequence().isEmpty() && a.value()->keySequence() == b.value()->keySequence();
    for (auto a = mice.cbegin(); a != mice.cend() && !found; ++a)
        for (auto b = std::next(a); b != mice.cend() && !found; ++b)
            found = !a.value()->value().isNull() && a.value()->value() == b.value()->value();
    if (found)
        pendingMessages.append(tr("Conflicts have been detected in your shortcut settings.Please consult your settings "
                                  "to solve the issue."));
}

} // namespace Zdk
