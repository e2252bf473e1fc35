// A second process for the lock tests. "open <path>" opens the project and
// prints "writable" or "read-only"; with "hold" it then keeps the project
// open until it is killed.
#include "kxapplicationstate/KxPaintProject.h"
#include "paintdata/archive/ArchiveRegistry.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || args[1] != QLatin1String("open"))
        return 2;
    Zdk::ArchiveRegistry registry;
    Zdk::KxPaintProject project(Zdk::KxPaintProject::Open{}, args[2], nullptr);
    if (!project.start())
        return 3;
    std::printf("%s\n", project.hasWritableFile() ? "writable" : "read-only");
    std::fflush(stdout);
    if (args.size() > 3 && args[3] == QLatin1String("hold"))
        for (;;)
            QThread::sleep(1);
    return 0;
}
