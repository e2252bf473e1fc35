#include "app/ZdkApplication.h"

#include "app/seams/MessageBox.h"
#include "zdkqt/DebugStreams.h"

#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace Zdk {

namespace {
const QString productName = QStringLiteral("Mattra 3D Tintor");
}

ZdkApplication::ZdkApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

ZdkApplication::~ZdkApplication() = default;

QString ZdkApplication::reportEscapedException(QObject* receiver, QEvent* event, const std::exception* error)
{
    const QString eventType = QString::fromLatin1(typeid(*event).name());
    const QString receiverName = receiver != nullptr ? receiver->objectName() : QString();
    const QString receiverType = receiver != nullptr ? QString::fromLatin1(typeid(*receiver).name()) : QString();
    QString line;
    if (error != nullptr) {
        // A box is a widget: it may only be shown from the GUI thread.
        if (QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread()) {
            const QString text = QObject::tr("%2 encountered an unexpected error and is now exiting, please restart %2 "
                                             "and send a crash report.\n\nReason:\n%1")
                                     .arg(QString::fromUtf8(error->what()))
                                     .arg(productName);
            execMessageBox(4, nullptr, QStringLiteral("kxpaint_exception_error_message_box"),
                           QObject::tr("%1 critical error").arg(productName), text, QMessageBox::Ok,
                           QMessageBox::NoButton);
        }
        line = QStringLiteral("Error %1 sending event %2 to object %3 (%4)")
                   .arg(QString::fromUtf8(error->what()), eventType, receiverName, receiverType);
    } else {
        line = QStringLiteral("Error <unknown> sending event %1 to object %2 (%3)")
                   .arg(eventType, receiverName, receiverType);
    }
    dbgError(QStringLiteral("Main")).noquote() << line;
    return line;
}

bool ZdkApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportEscapedException(receiver, event, &error);
    } catch (...) {
        reportEscapedException(receiver, event, nullptr);
    }
    // There is no crash reporter on this platform: the log already holds the
    // reason, and abort leaves a core dump for whoever collects them.
    std::fflush(nullptr);
    std::abort();
}

} // namespace Zdk
