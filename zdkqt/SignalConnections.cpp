#include "zdkqt/SignalConnections.h"

#include "zdkqt/DebugStreams.h"

#include <QMetaMethod>
#include <QObject>

namespace Zdk {
namespace {

const QString signalSlotChannel = makeLogChannel("Signal Slot");

} // namespace

void connectSlotsByName(QObject* sender, QObject* receiver)
{
    if (!sender || !receiver)
        return;
    const QMetaObject* receiverMeta = receiver->metaObject();
    const QMetaObject* senderMeta = sender->metaObject();
    for (int i = 0; i < receiverMeta->methodCount(); ++i) {
        const QMetaMethod slot = receiverMeta->method(i);
        const QByteArray signature = slot.methodSignature();
        if (!signature.startsWith("on_"))
            continue;
        const QByteArray signalSignature = signature.mid(3);
        const int signalIndex = senderMeta->indexOfSignal(signalSignature.constData());
        if (signalIndex < 0) {
            dbgWarning(signalSlotChannel).noquote()
                << QStringLiteral("Zdk::connectSlotsByName: No matching signal for %1")
                       .arg(QString::fromLatin1(signalSignature));
            continue;
        }
        QObject::connect(sender, senderMeta->method(signalIndex), receiver, slot, Qt::AutoConnection);
    }
}

void connectMatchingSignals(QObject* source, QObject* target)
{
    if (!source || !target)
        return;
    const QMetaObject* targetMeta = target->metaObject();
    int first = 0;
    for (const QMetaObject* meta = targetMeta;
         meta && meta != &QObject::staticMetaObject && qstrcmp(meta->className(), "QWidget") != 0;
         meta = meta->superClass())
        first = meta->methodOffset();

    const QMetaObject* sourceMeta = source->metaObject();
    for (int i = first; i < targetMeta->methodCount(); ++i) {
        const QMetaMethod method = targetMeta->method(i);
        const int signalIndex = sourceMeta->indexOfSignal(method.methodSignature().constData());
        if (signalIndex >= 0)
            QObject::connect(source, sourceMeta->method(signalIndex), target, method, Qt::AutoConnection);
    }
}

SignalBlockGuard::SignalBlockGuard(QObject* object)
    : object_(object)
    , wasBlocked_(object ? object->blockSignals(true) : false)
{
}

SignalBlockGuard::~SignalBlockGuard()
{
    if (object_)
        object_->blockSignals(wasBlocked_);
}

} // namespace Zdk
