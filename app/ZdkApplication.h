#pragma once
// The widgets application object: an exception escaping any event handler is
// reported and ends the process.
#include <QApplication>

namespace Zdk {

class ZdkApplication : public QApplication {
public:
    ZdkApplication(int& argc, char** argv);
    ~ZdkApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // What notify does with an escaped exception, before the process ends:
    // the critical box (GUI thread only) and the diagnostics line. Returns the
    // line that was written.
    static QString reportEscapedException(QObject* receiver, QEvent* event, const std::exception* error);
};

} // namespace Zdk
