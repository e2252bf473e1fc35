#include "app/CommandLineParser.h"

#include "app/ProductInfo.h"

#include "app/seams/MessageBox.h"
#include "kxapplicationstate/RunTimeFeatures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace Zdk {

namespace {

const QString productName = QStringLiteral("Mattra 3D Tintor");

QString translate(const char* text)
{
    return QCoreApplication::translate("CommandLineParser", text);
}

QCommandLineOption option(const char* name, const QString& description, bool inHelp,
                          const char* valueName = nullptr, const char* defaultValue = nullptr)
{
    QCommandLineOption result(QString::fromLatin1(name), description);
    if (valueName != nullptr)
        result.setValueName(QString::fromLatin1(valueName));
    if (defaultValue != nullptr)
        result.setDefaultValue(QString::fromLatin1(defaultValue));
    if (!inHelp)
        result.setFlags(QCommandLineOption::HiddenFromHelp);
    return result;
}

// What the user typed comes back in error texts: control characters are
// written as \xNN so that they cannot steer the terminal.
QString escapedForTerminal(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

unsigned parseMegabytes(const QString& text)
{
    bool ok = false;
    const unsigned value = text.toUInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString CommandLineParser::fullVersionString()
{
    return fullBuildVersionString();
}

CommandLineParser::CommandLineParser()
    : help_(QStringLiteral("uninitialized"))
    , version_(QStringLiteral("uninitialized"))
{
    setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    setApplicationDescription(translate("Command line options for %1").arg(QCoreApplication::applicationName()));
    help_ = addHelpOption();
    version_ = addVersionOption();

    mesh_ = option("mesh", translate("Mesh to load in the project. Supported formats are %1.").arg(supportedMeshFormatsText()),
                   true, "meshPath");
    meshMap_ = option("mesh-map",
                      translate("Baked map of the project mesh (ao, normal, curvature etc...). Can be specified many times. "
                         "Doesn't update existing maps in the project."),
                      true, "meshMaps");
    featurePlessa_ = option("feature-plessa", translate("Enable Automatic UV generation (Plessa)."), false);
    splitByUdim_ = option("split-by-udim", translate("Create a texture set per UDIM tile."), true);
    exportPath_ = option("export-path", translate("Default export path where the project maps will be exported."), true,
                         "exportPath");
    test_ = option("test", translate("Init and launch the application fully. Exit after a while."), false);
    testDependencies_ = option("test-dependencies",
                               translate("Test that the application can start. Return without initializing any modules."), false);
    debug_ = option("debug", translate("Instantiate the debug tools."), false);
    style_ = option("style", translate("Instantiate the style tools."), false);
    profileParticles_ = option("profile-particles", translate("Activate the profiling of the particles."), false);
    defaultProject_ = option("default-project", translate("Use default project at application start."), false);
    noDefaultProject_ = option("no-default-project", translate("Do not use default project at application start."), false);
    disableVersionChecking_ = option("disable-version-checking",
                                     translate("Don't check if a new version of the application is available."), true,
                                     nullptr, "1");
    enableRemoteScripting_ = option("enable-remote-scripting", translate("Enable remote scripting - experimental."), false);
    clearResourcesMetadata_ = option("clear-resources-metadata", translate("Clear the metadata of all the resources."), false);
    disableLocalPreviewCache_ = option("disable-local-preview-cache", translate("Disable the local preview cache."), false);
    forcePreviewGeneration_ = option("force-preview-generation",
                                     translate("Force the generation of the previews that aren't up to date. Implies "
                                        "--disable-local-preview-cache"),
                                     false);
    writeResourcesAnalyticsName_ = option("write-resources-analytics-name",
                                          translate("Add an analytics metadata to identify the resources owned by the app"),
                                          false);
    disableTessellation_ = option("disable-tessellation", translate("Disable tessellation."), false);
    vramBudget_ = option("vram-budget",
                         translate("Override video memory (VRAM) budget in megabytes: set by default to GPU VRAM amount. Value "
                            "in megabytes."),
                         true, "vram-budget", "0");
    forceDxr_ = option("force-dxr", translate("Force DXR on cards that only support software raytracing"), false);
    forceOptix_ = option("force-optix", translate("Use Optix instead of DXR on platforms where both are available."), false);
    disablePython_ = option("disable-python", translate("Disable python interpreter."), false);
    enableBackendRecording_ = option("enable-backend-recording",
                                     translate("Enable recording of back-end states for debug purposes."), false);
    featurePaint8k_ = option("feature-paint8k", translate("Enable Paint in 8k."), false);
    forceCorvaneInterop_ = option("force-corvane-interop",
                                  translate("On Mac and Windows, force Corvane interop functionalities independently of "
                                     "distribution method (always enabled for Corvane distribution)."),
                                  false);
    enableColorManagement_ = option("enable-colormanagement", translate("Enable color management."), false);
    enableWarpTangents_ = option("enable-warp-tangents", translate("Enable warp tangents editing."), false);
    disableReuseTextureCache_ = option("disable-reuse-texture-cache",
                                       translate("Force engine computation from scratch witohut reusing texture cache."), false);
    exportUsdAscii_ = option("export-usd-ascii", translate("USD export debug purposes: generate an USD ASCII file."), false);
    featureFolderEffects_ = option("feature-folder-effects", translate("Enable using effect on folders."), false);

    addOption(mesh_);
    addOption(meshMap_);
    addOption(splitByUdim_);
    addOption(exportPath_);
    addPositionalArgument(QStringLiteral("projectPath"), translate("Path of the project to open or create."), QString());
    for (const QCommandLineOption* hidden :
         {&disableVersionChecking_, &enableRemoteScripting_, &test_, &testDependencies_, &debug_, &style_,
          &profileParticles_, &defaultProject_, &noDefaultProject_, &clearResourcesMetadata_,
          &disableLocalPreviewCache_, &forcePreviewGeneration_, &writeResourcesAnalyticsName_, &featurePlessa_,
          &disableTessellation_, &vramBudget_, &forceDxr_, &forceOptix_, &disablePython_, &enableBackendRecording_,
          &featurePaint8k_, &forceCorvaneInterop_, &enableColorManagement_, &enableWarpTangents_,
          &disableReuseTextureCache_, &exportUsdAscii_, &featureFolderEffects_})
        addOption(*hidden);
}

bool CommandLineParser::isEnabled(const QCommandLineOption& option) const
{
    if (isSet(option))
        return true;
    bool ok = false;
    return value(option).toInt(&ok) == 1 && ok;
}

CommandLineParser::Result CommandLineParser::process(const QStringList& arguments, QString& errorText)
{
    if (!parse(arguments)) {
        errorText = QCommandLineParser::errorText();
        return Invalid;
    }
    if (isSet(version_))
        return VersionRequested;
    if (isSet(help_))
        return HelpRequested;
    if (isSet(mesh_)) {
        const QFileInfo mesh(value(mesh_));
        if (!mesh.exists() || !mesh.isFile()) {
            errorText = translate("Mesh path doesn't exists!");
            return Invalid;
        }
        if (!supportedMeshSuffixes().contains(mesh.suffix(), Qt::CaseInsensitive)) {
            errorText = translate("Mesh path: unsupported file format.");
            return Invalid;
        }
        settings_.mesh_url = QUrl::fromLocalFile(value(mesh_));
    }
    if (isSet(meshMap_)) {
        QList<QUrl> maps;
        for (const QString& map : values(meshMap_)) {
            const QFileInfo info(map);
            if (!info.exists() || !info.isFile()) {
                errorText = translate("The map %1 doesn't exist!").arg(map);
                return Invalid;
            }
            maps << QUrl::fromLocalFile(map);
        }
        settings_.mesh_map_urls = maps;
    }
    if (isSet(splitByUdim_))
        settings_.project_workflow = TextureSetPerUVTile;
    setRunTimeFeatureEnabled(AutoUnwrap, true);
    setRunTimeFeatureEnabled(Python, !isSet(disablePython_));
    setRunTimeFeatureEnabled(BackendRecording, isSet(enableBackendRecording_));
    setRunTimeFeatureEnabled(WarpTangents, isSet(enableWarpTangents_));
    setRunTimeFeatureEnabled(ReuseTextureCache, !isSet(disableReuseTextureCache_));
    setRunTimeFeatureEnabled(ExportUsdAscii, isSet(exportUsdAscii_));
    if (isSet(exportPath_))
        settings_.export_path = QUrl::fromLocalFile(value(exportPath_));
    const QStringList positional = positionalArguments();
    if (positional.size() > 1) {
        errorText = translate("Can only specify one project path!");
        return Invalid;
    }
    if (positional.size() == 1)
        projectPath_ = QUrl::fromLocalFile(positional.first());
    setRunTimeFeatureEnabled(Tessellation, !isSet(disableTessellation_));
    setRunTimeFeatureEnabled(ForceDxr, isSet(forceDxr_));
    setRunTimeFeatureEnabled(ForceOptix, isSet(forceOptix_));
    const unsigned fromEnvironment = vramBudgetOverrideFromEnvironment();
    const unsigned fromOption = parseMegabytes(value(vramBudget_));
    setVramBudgetOverride(fromOption != 0 ? fromOption : fromEnvironment);
    setRunTimeFeatureEnabled(DebugMode, isEnabled(debug_));
    setRunTimeFeatureEnabled(CorvaneInterop, true);
    setRunTimeFeatureEnabled(VersionChecking, !isSet(enableRemoteScripting_) && !isSet(disableVersionChecking_)
                                     && !qEnvironmentVariableIsSet("ZDK_TINTOR_SKIP_CHECK_FOR_UPDATES"));
    setResourcesAnalyticsNameEnabled(isSet(writeResourcesAnalyticsName_));
    return Continue;
}

// Values typed on the command line end up in these boxes; they are shown as
// text, never interpreted as markup.
void CommandLineParser::showError(const QString& errorText)
{
    execMessageBox(2, nullptr, QStringLiteral("command_line_parser_error_message_box"), productName,
                   QStringLiteral("<html><head/><body><h2>") + errorText.toHtmlEscaped() + QStringLiteral("</h2><pre>")
                       + helpText().toHtmlEscaped() + QStringLiteral("</pre></body></html>"),
                   QMessageBox::Ok, QMessageBox::Ok);
}

void CommandLineParser::showHelp()
{
    execMessageBox(2, nullptr, QStringLiteral("command_line_parser_help_message_box"), productName,
                   QStringLiteral("<html><head/><body><pre>") + helpText().toHtmlEscaped()
                       + QStringLiteral("</pre></body></html>"),
                   QMessageBox::Ok, QMessageBox::Ok);
}

void CommandLineParser::showVersion()
{
    execMessageBox(1, nullptr, QStringLiteral("command_line_parser_version_message_box"), productName,
                   QStringLiteral("%1 %2").arg(productName, fullVersionString()), QMessageBox::Ok, QMessageBox::Ok);
}

bool runCommandLineParser(CommandLineParser& parser, const QStringList& arguments)
{
    QString errorText;
    switch (parser.process(arguments, errorText)) {
    case CommandLineParser::Continue:
        return true;
    case CommandLineParser::Invalid:
        parser.exitCode_ = 1;
        parser.showError(errorText);
        return false;
    case CommandLineParser::VersionRequested:
        parser.showVersion();
        return false;
    case CommandLineParser::HelpRequested:
        parser.showHelp();
        return false;
    }
    return false;
}

std::optional<int> answerCommandLineOnTerminal(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    CommandLineParser parser;
    QString errorText;
    switch (parser.process(arguments, errorText)) {
    case CommandLineParser::Continue:
        return std::nullopt;
    case CommandLineParser::Invalid:
        err << escapedForTerminal(errorText) << "\n\n" << parser.helpText();
        err.flush();
        return 1;
    case CommandLineParser::VersionRequested:
        out << productName << ' ' << CommandLineParser::fullVersionString() << '\n';
        out.flush();
        return 0;
    case CommandLineParser::HelpRequested:
        out << parser.helpText();
        out.flush();
        return 0;
    }
    return std::nullopt;
}

} // namespace Zdk
