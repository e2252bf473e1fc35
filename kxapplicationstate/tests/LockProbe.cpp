// A second process for the lock and save tests.
//   open <path> [hold]  opens the project and prints "writable" or "read-only";
//                       with "hold" it then keeps the project open until killed.
//   save <path> <MiB>   opens the project, gives it a document of that size and
//                       saves in place; halfway through writing the document it
//                       prints "halfway" and waits to be killed.
//   interrupt <path> <full|incremental> <target|-> <stop> [keep-backups]
//                       opens the project with its documents "test/a.bin" and
//                       "test/b.bin", changes the first and saves it to the
//                       target ("-": in place). Prints every file step as it is
//                       done ("<kind> <path> [<to>]") and exits at once with
//                       code 7 after step number <stop>, as a crash would.
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/SaveMode.h"
#include "kxapplicationstate/tests/TestDocument.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "zdkqt/DurableFiles.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void waitToBeKilled()
{
    for (;;)
        QThread::sleep(1);
}

const char* stepKindName(Zdk::FileStep::Kind kind)
{
    switch (kind) {
    case Zdk::FileStep::Write: return "write";
    case Zdk::FileStep::Sync: return "sync";
    case Zdk::FileStep::Rename: return "rename";
    case Zdk::FileStep::Remove: return "remove";
    }
    return "?";
}

int interruptedSave(Zdk::KxPaintProject& project, const QStringList& args)
{
    if (args.size() < 6)
        return 2;
    using Zdk::Testing::TestDocument;
    TestDocument changed(QStringLiteral("test/a.bin"));
    TestDocument kept(QStringLiteral("test/b.bin"));
    changed.load(project.archive());
    kept.load(project.archive());
    project.addDocument(&changed);
    project.addDocument(&kept);
    changed.setContent(changed.content() + "/changed");
    if (args.size() > 6 && args[6] == QLatin1String("keep-backups"))
        project.setBackupHandler([](const QString&) {});

    const int stop = args[5].toInt();
    int steps = 0;
    Zdk::setFileStepObserver([&steps, stop](const Zdk::FileStep& step) {
        std::printf("%s %s %s\n", stepKindName(step.kind), qPrintable(step.path), qPrintable(step.to));
        std::fflush(stdout);
        if (++steps == stop)
            std::_Exit(7);
    });
    const Zdk::SaveMode mode = args[3] == QLatin1String("incremental") ? Zdk::INCREMENTAL : Zdk::FULL;
    const bool saved = project.save(args[4] == QLatin1String("-") ? QString() : args[4], mode);
    Zdk::setFileStepObserver({});
    project.removeDocument(&changed);
    project.removeDocument(&kept);
    return saved ? 0 : 5;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList commands = {QStringLiteral("open"), QStringLiteral("save"), QStringLiteral("interrupt")};
    if (args.size() < 3 || !commands.contains(args[1]))
        return 2;
    Zdk::ArchiveRegistry registry;
    Zdk::KxPaintProject project(Zdk::KxPaintProject::Open{}, args[2], nullptr);
    if (!project.start())
        return 3;
    if (args[1] == QLatin1String("interrupt"))
        return interruptedSave(project, args);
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
