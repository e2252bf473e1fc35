// A second process for the lock and save tests.
//   open <path> [hold]  opens the project and prints "writable" or "read-only";
//                       with "hold" it then keeps the project open until killed.
//   save <path> <MiB>   opens the project, gives it a document of that size and
//                       saves in place; halfway through writing the document it
//                       prints "halfway" and waits to be killed.
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/SaveMode.h"
#include "kxapplicationstate/tests/TestDocument.h"
#include "paintdata/archive/ArchiveRegistry.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {

[[noreturn]] void waitToBeKilled()
{
    for (;;)
        QThread::sleep(1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || (args[1] != QLatin1String("open") && args[1] != QLatin1String("save")))
        return 2;
    Zdk::ArchiveRegistry registry;
    Zdk::KxPaintProject project(Zdk::KxPaintProject::Open{}, args[2], nullptr);
    if (!project.start())
        return 3;
    if (args[1] == QLatin1String("save")) {
        const int mebibytes = args.size() > 3 ? args[3].toInt() : 64;
        Zdk::Testing::TestDocument document(QStringLiteral("test/large.bin"));
        document.setContent(QByteArray(qsizetype(mebibytes) << 20, 'x'));
        document.partWay = [] {
            std::printf("halfway\n");
            std::fflush(stdout);
            waitToBeKilled();
        };
        project.addDocument(&document);
        project.save(QString(), Zdk::FULL);
        return 4; // never reached: the test kills the process halfway
    }
    std::printf("%s\n", project.hasWritableFile() ? "writable" : "read-only");
    std::fflush(stdout);
    if (args.size() > 3 && args[3] == QLatin1String("hold"))
        waitToBeKilled();
    return 0;
}
