#include "app/ComponentVersions.h"

#include <QCoreApplication>
#include <QLibrary>

namespace Zdk {

namespace {

// The bakers' build constants.
constexpr int bakersMajor = 2;
constexpr int bakersMinor = 1;
constexpr int bakersPatch = 0;
constexpr const char* bakersCommit = "3f1c2a9d";

// The automatic-unwrap library is loaded beside the program or from the
// library path, like the plug-in that uses it.
VersionInfo plessaVersion()
{
    VersionInfo info{QStringLiteral("plessa"), QStringLiteral("Auto-unwrap (experimental)"), {}, {}, {},
                     QStringLiteral("x86_64"), 0};
    QLibrary library(QStringLiteral("plessa_sdk"));
    if (!library.load()) {
        library.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/libplessa_sdk"));
        if (!library.load())
            return info;
    }
    using Text = const char* (*)();
    using Number = int (*)();
    auto text = [&](const char* symbol) {
        auto function = reinterpret_cast<Text>(library.resolve(symbol));
        return function != nullptr ? QString::fromUtf8(function()) : QString();
    };
    info.version = text("plessa_app_version");
    info.preRelease = text("plessa_pre_release_version");
    info.commit = text("plessa_build_hash");
    if (auto number = reinterpret_cast<Number>(library.resolve("plessa_build_number")))
        info.buildNumber = number();
    return info;
}

} // namespace

std::vector<VersionInfo> componentVersions()
{
    // No CPU material engine library exists yet: its row stays without version.
    VersionInfo engine{QStringLiteral("mattra engine"), QStringLiteral("Engine"), {}, {}, {}, {}, 0};
    VersionInfo bakers{QStringLiteral("baking"),
                       QStringLiteral("Bakers"),
                       QStringLiteral("%1.%2.%3").arg(bakersMajor).arg(bakersMinor).arg(bakersPatch),
                       {},
                       QString::fromLatin1(bakersCommit),
                       {},
                       0};
    return {engine, bakers, plessaVersion()};
}

} // namespace Zdk
