#pragma once
// The application's command-line options: validation, run-time feature
// switches, the VRAM budget override, the project to create or open, and the
// help, version and error boxes.
#include "kxapplicationstate/ProjectLoadingOptions.h"
#include "resources/scene/SceneFormats.h" // the mesh suffixes import accepts

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QUrl>

#include <optional>

class QTextStream;

namespace Zdk {

class CommandLineParser : public QCommandLineParser {
public:
    enum Result { Continue = 0, Invalid = 1, VersionRequested = 2, HelpRequested = 3 };

    CommandLineParser();

    Result process(const QStringList& arguments, QString& errorText);
    void showError(const QString& errorText);
    void showHelp();
    void showVersion();
    bool isEnabled(const QCommandLineOption& option) const;

    bool isDebug() const { return isEnabled(debug_); }
    bool isRemoteScriptingEnabled() const { return isEnabled(enableRemoteScripting_); }
    bool isTest() const { return isEnabled(test_); }
    bool isTestDependencies() const { return isEnabled(testDependencies_); }
    bool isStyleTools() const { return isEnabled(style_); }
    bool isProfileParticles() const { return isEnabled(profileParticles_); }
    bool isClearResourcesMetadata() const { return isEnabled(clearResourcesMetadata_); }
    bool isForcePreviewGeneration() const { return isEnabled(forcePreviewGeneration_); }
    bool isLocalPreviewCacheDisabled() const
    {
        return isEnabled(disableLocalPreviewCache_) || isEnabled(forcePreviewGeneration_);
    }
    bool useDefaultProject() const { return isEnabled(defaultProject_) && !isEnabled(noDefaultProject_); }
    bool isVersionCheckingDisabled() const { return isEnabled(disableVersionChecking_); }

    int exitCode() const { return exitCode_; }
    QUrl projectPath() const { return projectPath_; }
    const ProjectLoadingOptions& projectCreationSettings() const { return settings_; }

    // The full build version string shown by the version box and the about box.
    static QString fullVersionString();

private:
    friend bool runCommandLineParser(CommandLineParser& parser, const QStringList& arguments);
    int exitCode_ = 0;
    ProjectLoadingOptions settings_;
    QUrl projectPath_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    QCommandLineOption mesh_{QStringLiteral("uninitialized")};
    QCommandLineOption meshMap_{QStringLiteral("uninitialized")};
    QCommandLineOption featurePlessa_{QStringLiteral("uninitialized")};
    QCommandLineOption splitByUdim_{QStringLiteral("uninitialized")};
    QCommandLineOption exportPath_{QStringLiteral("uninitialized")};
    QCommandLineOption test_{QStringLiteral("uninitialized")};
    QCommandLineOption testDependencies_{QStringLiteral("uninitialized")};
    QCommandLineOption debug_{QStringLiteral("uninitialized")};
    QCommandLineOption style_{QStringLiteral("uninitialized")};
    QCommandLineOption profileParticles_{QStringLiteral("uninitialized")};
    QCommandLineOption defaultProject_{QStringLiteral("uninitialized")};
    QCommandLineOption noDefaultProject_{QStringLiteral("uninitialized")};
    QCommandLineOption disableVersionChecking_{QStringLiteral("uninitialized")};
    QCommandLineOption enableRemoteScripting_{QStringLiteral("uninitialized")};
    QCommandLineOption clearResourcesMetadata_{QStringLiteral("uninitialized")};
    QCommandLineOption disableLocalPreviewCache_{QStringLiteral("uninitialized")};
    QCommandLineOption forcePreviewGeneration_{QStringLiteral("uninitialized")};
    QCommandLineOption writeResourcesAnalyticsName_{QStringLiteral("uninitialized")};
    QCommandLineOption disableTessellation_{QStringLiteral("uninitialized")};
    QCommandLineOption vramBudget_{QStringLiteral("uninitialized")};
    QCommandLineOption forceDxr_{QStringLiteral("uninitialized")};
    QCommandLineOption forceOptix_{QStringLiteral("uninitialized")};
    QCommandLineOption disablePython_{QStringLiteral("uninitialized")};
    QCommandLineOption enableBackendRecording_{QStringLiteral("uninitialized")};
    QCommandLineOption featurePaint8k_{QStringLiteral("uninitialized")};
    QCommandLineOption forceCorvaneInterop_{QStringLiteral("uninitialized")};
    QCommandLineOption enableColorManagement_{QStringLiteral("uninitialized")};
    QCommandLineOption enableWarpTangents_{QStringLiteral("uninitialized")};
    QCommandLineOption disableReuseTextureCache_{QStringLiteral("uninitialized")};
    QCommandLineOption exportUsdAscii_{QStringLiteral("uninitialized")};
    QCommandLineOption featureFolderEffects_{QStringLiteral("uninitialized")};
};

// Runs the parser and shows its box; false when start-up must end with exitCode().
bool runCommandLineParser(CommandLineParser& parser, const QStringList& arguments);

// For a start from a terminal, before any window system is needed: help and
// version go to `out` and end the process with 0, a command-line error goes to
// `err` (control characters escaped) and ends it with 1. Nothing is written and
// no code returned when start-up goes on. Needs the core application object.
std::optional<int> answerCommandLineOnTerminal(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace Zdk
