#pragma once
// Wiring signals to methods by name, and a guard that silences an object's
// signals while a view updates it programmatically.
class QObject;

namespace Zdk {

// Connects every method "on_<signature>" of the receiver to the sender's
// signal <signature>; an unmatched method gives one developer warning.
void connectSlotsByName(QObject* sender, QObject* receiver);

// Connects each signal of the source to the target's method of the same
// signature, among the methods the target's classes declare below QWidget or
// QObject (never QWidget's or QObject's own).
void connectMatchingSignals(QObject* source, QObject* target);

class SignalBlockGuard {
public:
    explicit SignalBlockGuard(QObject* object);
    ~SignalBlockGuard();
    SignalBlockGuard(const SignalBlockGuard&) = delete;
    SignalBlockGuard& operator=(const SignalBlockGuard&) = delete;

private:
    QObject* object_;
    bool wasBlocked_;
};

} // namespace Zdk
