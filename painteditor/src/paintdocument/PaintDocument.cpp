#include "painteditor/src/paintdocument/PaintDocument.h"

#include "colormanagement/ColorManagementCommands.h"
#include "colormanagement/WorkflowDefaults.h"
#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/ArchiveEntryHelpers.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectDocumentErrors.h"
#include "kxapplicationstate/ProjectLoadingOptions.h"
#include "painteditor/src/DataEntryStreams.h"
#include "painteditor/src/EditorMessageBox.h"
#include "painteditor/src/paintdocument/MaterialFactory.h"
#include "paintdata/DataException.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/resource/ResourceList.h"
#include "paintdata/resource/ResourceUrlConverter.h"
#include "paintdata/resource/ResourceUrlWalk.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/undo/DataEditController.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <cstdlib>
#include <exception>

namespace Zdk {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PaintDocument", text);
}

QString versionText(const ProjectVersion& version)
{
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.patch);
}

// Paint data version to the release that introduced it.
const std::map<std::uint64_t, ProjectVersion>& dataVersionReleases()
{
    static const std::map<std::uint64_t, ProjectVersion> releases{
        {6, {1, 0, 0}},       {7, {1, 1, 0}},       {8, {1, 1, 1}},       {9, {1, 1, 2}},       {10, {1, 2, 0}},
        {12, {1, 3, 0}},      {14, {1, 3, 4}},      {15, {1, 3, 5}},      {17, {1, 4, 0}},      {18, {1, 4, 1}},
        {19, {1, 6, 1}},      {23, {1, 7, 0}},      {28, {2, 0, 0}},      {29, {2, 0, 4}},      {30, {2, 3, 0}},
        {31, {2, 5, 0}},      {32, {2, 6, 0}},      {33, {2017, 1, 0}},   {35, {2017, 2, 0}},   {36, {2017, 4, 2}},
        {37, {2018, 1, 0}},   {39, {2018, 1, 2}},   {43, {2018, 2, 0}},   {45, {2018, 3, 0}},   {46, {2018, 3, 2}},
        {50, {2019, 1, 0}},   {51, {2019, 1, 3}},   {55, {2019, 3, 0}},   {56, {6, 1, 0}},      {57, {6, 2, 0}},
        {59, {7, 1, 0}},      {61, {7, 2, 0}},      {64, {7, 3, 0}},      {65, {7, 3, 1}},      {67, {7, 4, 0}},
        {68, {7, 4, 2}},      {70, {8, 1, 0}},      {72, {8, 1, 2}},
    };
    return releases;
}

ProjectLoadingOptions optionsOf(const KxPaintProject* project)
{
    ProjectLoadingOptions* options = project != nullptr ? project->loadingOptions() : nullptr;
    return options != nullptr ? *options : ProjectLoadingOptions{};
}

PaintData::ByteArray bytes(const QString& text)
{
    return text.toStdString();
}

void setEnum(const Object& object, std::string_view member, int value)
{
    object.setPrimitive(member, Primitive(PaintData::EnumBase{static_cast<std::uint32_t>(value)}));
}

// The first stack of a material whose label is empty.
Object unnamedStack(const Object& material)
{
    const auto [begin, end] = material.objectArray("stacks");
    for (auto it = begin; it != end; ++it)
        if (it->getPrimitive("label").asString().empty())
            return *it;
    return {};
}

// Names, in the log, the files outside the project that its document refers
// to: they are read where they lie and never written by the program.
void reportOutsideFiles(const Object& root)
{
    if (root.isNull())
        return;
    QStringList files;
    for (const std::string& url : outsideFileUrls(root.rawData()))
        files.append(QUrl(QString::fromStdString(url)).toLocalFile());
    if (!files.isEmpty())
        AppLog::warning(PaintDocument::logChannel,
                        tr("This project refers to files outside it, which are only read: %1")
                            .arg(files.join(QStringLiteral(", "))));
}

} // namespace

PaintDocument::PaintDocument(KxPaintProject* project)
    // The data resolve their relative resource URLs in the project's context from the start.
    : context_(std::make_unique<DataContext>(project != nullptr ? project->resourceContext() : nullptr))
    , project_(project)
{
    ProjectLoadingOptions settings = optionsOf(project);
    AbstractArchive* archive = project != nullptr ? project->archive() : nullptr;
    if (archive != nullptr && archive->containsPath(QUrl(documentEntry)))
        loadFromArchive(archive);
    else
        initializeNewDocument(settings);

    if (documentObject().isValid()) {
        try {
            applyCreationSettings(settings);
            if (archive != nullptr && archive->containsPath(QUrl(defaultMaterialEntry)))
                loadDefaultMaterial(archive, optionsOf(project));
            if (defaultMaterial_.isNull())
                createDefaultMaterial(settings);
        } catch (const DataException& error) {
            // The data classes are the program's own: this is a broken build, not bad data.
            AppLog::dbgError(logChannel,
                             QStringLiteral("%1:%2 %3").arg(QString::fromUtf8(__FILE__)).arg(__LINE__).arg(
                                 QString::fromUtf8(error.what())));
            std::abort();
        }
    }
    if (project_ != nullptr) {
        project_->addDocument(this);
        project_->addDataContext(context_.get());
    }
}

PaintDocument::~PaintDocument()
{
    if (project_ != nullptr)
        project_->removeDocument(this);
}

Object PaintDocument::documentObject() const
{
    const Object root = context_->root();
    if (root.isNull() || root.typeName() != "DataDocument")
        return {};
    return root;
}

void PaintDocument::initializeNewDocument(ProjectLoadingOptions& settings)
{
    try {
        Object root = context_->createObject("DataDocument");
        if (root.isNull())
            throw DataException("Cannot create a 'DataDocument'");
        context_->setRoot(root);
        setEnum(root, "normalMapSyscoord", 0);
    } catch (const DataException& error) {
        AppLog::dbgError(logChannel, QStringLiteral("%1:%2 %3").arg(QString::fromUtf8(__FILE__)).arg(__LINE__).arg(
                                         QString::fromUtf8(error.what())));
        std::abort();
    }
    if (!settings.color_management)
        settings.color_management = ColorManagementController::defaultWorkflow();
}

void PaintDocument::applyCreationSettings(const ProjectLoadingOptions& settings)
{
    const Object root = documentObject();
    if (settings.normal_map_format)
        setEnum(root, "normalMapSyscoord", *settings.normal_map_format);
    if (settings.tangent_space_mode)
        setEnum(root, "tangentSpaceMode", *settings.tangent_space_mode);
    if (settings.project_workflow)
        setEnum(root, "projectWorkflow", *settings.project_workflow);
    if (settings.mesh_unit_scale)
        root.setPrimitive("meshSystemSizeOverride", Primitive(*settings.mesh_unit_scale));
    root.setPrimitive("usePhysicalSizeAsDefault", Primitive(settings.physical_size_default.value_or(false)));
    if (settings.color_management) {
        // Part of the document's creation, so no undo step.
        DataEditController controller;
        ColorManagementController::applyWorkflow(root, *settings.color_management, controller);
    }
}

void PaintDocument::createDefaultMaterial(const ProjectLoadingOptions& settings)
{
    const int resolution = settings.default_texture_resolution.value_or(10);
    defaultMaterial_ = createMaterial(context_.get(), 0, QStringLiteral("default_material"), resolution, resolution,
                                      settings.project_workflow.value_or(0) == 2);
}

void PaintDocument::loadDefaultMaterial(AbstractArchive* archive, const ProjectLoadingOptions& settings)
{
    defaultMaterial_ = loadArchiveObject(defaultMaterialEntry, archive, context_.get());
    if (defaultMaterial_.isNull()) {
        AppLog::error(logChannel, tr("Could not load the default material"));
        return;
    }
    if (settings.default_texture_resolution) {
        const int r = *settings.default_texture_resolution;
        defaultMaterial_.setPrimitive("resolutionLog2", Primitive(PaintData::Int2{r, r}));
    }
}

void PaintDocument::loadFromArchive(AbstractArchive* archive)
{
    ArchiveDevice device(archive, QUrl(documentEntry), QIODevice::ReadOnly);
    if (!device.isOpen()) {
        AppLog::error(logChannel, tr("Could not load the document"));
        loadFailed_ = true;
        return;
    }
    std::uint64_t storedVersion = 0;
    try {
        std::istringstream stream = readEntryStream(device);
        const PaintDataSerializer& serializer = PaintDataSerializer::instance();
        std::uint64_t currentVersion = serializer.currentVersion();
        if (serializer.needsUpgrade(stream, &storedVersion, &currentVersion)) {
            if (!optionsOf(project_).no_old_version_warning.value_or(false)) {
                showEditorMessage({EditorMessage::Information, QStringLiteral("painteditor_old_version_message_box"),
                                   applicationDisplayName(),
                                   tr("You created this project with an old version of %1.\nThe software will now "
                                      "update your project.\n\nIf you save your changes, you will no longer be able "
                                      "to work on this project with an old version.")
                                       .arg(applicationDisplayName())});
            }
            AppLog::info(logChannel, tr("The project has been updated from version %1 to version %2.")
                                         .arg(storedVersion)
                                         .arg(currentVersion));
            undoStack_.clear();
            undoStack_.resetClean();
        }

        PaintDataSerializerContext userData(archive, context_->resourceContext());
        DecodeResult decoded = serializer.binaryDecode(stream, &userData);
        if (decoded && decoded->context) {
            // The decoded data resolve their relative URLs in the project's context.
            decoded->context->setResourceContext(context_->resourceContext());
            context_ = std::move(decoded->context);
            upgradeResources_ = std::move(userData.createdResources);
            ResourceUrlConverter(ResourceUrlConverter::Absolute).applyTo(context_->root());
            reportOutsideFiles(context_->root());
            if (project_ != nullptr) {
                if (const std::optional<ProjectVersion> saved = project_->versionAtLastSave())
                    AppLog::info(logChannel, tr("Project was last saved with %1 %2")
                                                 .arg(applicationDisplayName(), versionText(*saved)));
            }
        } else {
            AppLog::error(logChannel, tr("Cannot decode paint document."));
            loadFailed_ = true;
        }
    } catch (const DataDecodeTooRecent& error) {
        loadFailed_ = true;
        const QString text =
            tr("This project can\u2019t be opened because it was created with a newer version of Tintor. To open "
               "it, update the app.\n\nTintor version: %1 (data version: %2)\nProject version: %3 (data version: %4)")
                .arg(versionText(kApplicationVersion))
                .arg(error.runtimeVersion())
                .arg(projectVersionText(error.dataVersion()))
                .arg(error.dataVersion());
        AppLog::error(logChannel, text);
        showEditorMessage({EditorMessage::Critical, QStringLiteral("painteditor_error_message_box"),
                           applicationDisplayName(), text});
    } catch (const DataException& error) {
        loadFailed_ = true;
        const QString reason = QString::fromUtf8(error.what());
        AppLog::error(logChannel, reason);
        showEditorMessage({EditorMessage::Critical, QStringLiteral("painteditor_error_message_box"),
                           applicationDisplayName(), tr("Cannot load this project: %1").arg(reason)});
    }
    try {
        device.close();
    } catch (const std::exception& error) {
        AppLog::dbgError(logChannel, QString::fromUtf8(error.what()));
    }
    if (loadFailed_) {
        // The document stays empty; it must read as unchanged so that no save
        // asks for it (and a full save is refused by save()).
        undoStack_.clear();
    }
}

std::optional<ProjectVersion> PaintDocument::releaseOfDataVersion(std::uint64_t dataVersion)
{
    const auto& releases = dataVersionReleases();
    const auto found = releases.find(dataVersion);
    if (found == releases.end())
        return std::nullopt;
    return found->second;
}

QString PaintDocument::projectVersionText(std::uint64_t storedVersion) const
{
    if (project_ != nullptr) {
        if (const std::optional<ProjectVersion> saved = project_->versionAtLastSave())
            return versionText(*saved);
    }
    if (const std::optional<ProjectVersion> release = releaseOfDataVersion(storedVersion))
        return versionText(*release);
    return tr("Unknown");
}

Object PaintDocument::loadArchiveObject(const QString& path, AbstractArchive* archive, DataContext* target)
{
    try {
        ArchiveDevice device(archive, QUrl(path), QIODevice::ReadOnly);
        if (!device.isOpen())
            throw std::runtime_error("can't open device");
        std::istringstream stream = readEntryStream(device);
        DecodeResult decoded = PaintDataSerializer::instance().binaryDecode(stream);
        if (!decoded || !decoded->context || decoded->context->root().isNull())
            throw std::runtime_error("read data failed");
        Object copy = decoded->context->root().clone(target, 0);
        device.close();
        return copy;
    } catch (const std::exception& error) {
        AppLog::dbgError(logChannel, QStringLiteral("load_object failed %1").arg(QString::fromUtf8(error.what())));
        return {};
    }
}

void PaintDocument::writeArchiveEntry(const Object& object, const QString& path, AbstractArchive* archive)
{
    ArchiveDevice device(archive, QUrl(path), QIODevice::WriteOnly);
    if (!device.isOpen())
        throw save_document_error(QStringLiteral("Failed to create document file '%1'").arg(path).toStdString());
    writeEntryDocument(device, PaintDataSerializer::instance(), DataValue(object), path);
}

QString PaintDocument::displayName() const
{
    return tr("Paint document");
}

IProjectDocument::State PaintDocument::state() const
{
    return State{undoStack_.isClean() ? State::Unchanged : State::Modified};
}

void PaintDocument::save(AbstractArchive*, AbstractArchive* target)
{
    // An unreadable document is empty here; writing it would replace the
    // project's real painting with nothing.
    if (loadFailed_ || documentObject().isNull() || defaultMaterial_.isNull())
        throw save_document_error(
            QStringLiteral("The paint document could not be read from the project; it is not saved over it")
                .toStdString());
    // The stored form is written from a copy: a resource that cannot be
    // stored then leaves the document in memory as it was.
    const std::unique_ptr<DataContext> stored = context_->root().cloneToNewContext(0);
    ResourceUrlConverter toStored(ResourceUrlConverter::MovedRelative);
    toStored.setArchive(target);
    toStored.applyTo(stored->root());
    writeArchiveEntry(stored->root(), documentEntry, target);
    writeArchiveEntry(defaultMaterial_, defaultMaterialEntry, target);
    if (saveHook_)
        saveHook_(target);
}

void PaintDocument::relocate(AbstractArchive* archive)
{
    requireArchiveEntry(archive, documentEntry);
    requireArchiveEntry(archive, defaultMaterialEntry);
    undoStack_.setClean();
}

void PaintDocument::saveTemplate(AbstractArchive* templateArchive, ResourceList*, const QVariant& settings)
{
    if (loadFailed_ || defaultMaterial_.isNull())
        throw save_document_error("Failed to create template material data");
    const Object material = settings.value<Object>();
    Object templateMaterial;
    try {
        templateMaterial = context_->createObject("DataMaterial");
        templateMaterial.setPrimitive("sceneMaterialName", defaultMaterial_.getPrimitive("sceneMaterialName"));
        templateMaterial.setPrimitive("resolutionLog2", material.isValid()
                                                            ? material.getPrimitive("resolutionLog2")
                                                            : defaultMaterial_.getPrimitive("resolutionLog2"));
        templateMaterial.setPrimitive("shaderId", Primitive(std::uint64_t(0)));

        const Object defaultStack = unnamedStack(defaultMaterial_);
        if (defaultStack.isValid()) {
            Object stack = defaultStack.clone(context_.get(), 0);
            stack.clearArray("channels");
            templateMaterial.appendObject("stacks", stack);
            const Object sourceStack = material.isValid() ? unnamedStack(material) : defaultStack;
            if (sourceStack.isValid()) {
                const auto [begin, end] = sourceStack.objectArray("channels");
                for (auto it = begin; it != end; ++it)
                    stack.appendObject("channels", it->clone(context_.get(), 0));
            }
        }
        const Object bitmap = defaultMaterial_.getObject("normalMapBitmap");
        if (bitmap.isValid()) {
            Object copy = bitmap.clone(context_.get(), 0);
            copy.setPrimitive("urlToBitmapRes", Primitive(PaintData::ByteArray()));
            templateMaterial.setObject("normalMapBitmap", copy);
        }
        if (material.isValid()) {
            for (const char* member : {"shaderId", "additionalNormalMapBlending", "height2NormalMethod",
                                       "additionalAmbientOcclusionMapBlending", "paddingMode"})
                templateMaterial.setPrimitive(member, material.getPrimitive(member));
        }
    } catch (const DataException&) {
        std::throw_with_nested(save_document_error("Failed to create template material data"));
    }
    writeArchiveEntry(templateMaterial, defaultMaterialEntry, templateArchive);

    Object templateDocument;
    try {
        templateDocument = context_->createObject("DataDocument");
        const Object root = documentObject();
        templateDocument.setPrimitive("normalMapSyscoord", root.getPrimitive("normalMapSyscoord"));
        templateDocument.setPrimitive("tangentSpaceMode", root.getPrimitive("tangentSpaceMode"));
    } catch (const DataException&) {
        std::throw_with_nested(save_document_error("Failed to create document data"));
    }
    writeArchiveEntry(templateDocument, documentEntry, templateArchive);
}

Object PaintDocument::newMaterialFromScene(std::uint64_t sceneMaterialUid, const QString& name) const
{
    Object material = defaultMaterial_.clone(0);
    material.setPrimitive("sceneMaterialUID", Primitive(sceneMaterialUid));
    material.setPrimitive("sceneMaterialName", Primitive(bytes(name)));
    return material;
}

bool PaintDocument::isUndoableObject(const Object& object)
{
    for (Object current = object; current.isValid(); current = current.parent()) {
        const std::string type = current.typeName();
        if (type == "DataDocument")
            return true;
        if (type == "DataSelectionNode")
            return false;
    }
    return false;
}

void PaintDocument::readLoadingOptions(AbstractArchive* archive, ProjectLoadingOptions& options)
{
    DataContext temporary(nullptr);
    try {
        const Object material = loadArchiveObject(defaultMaterialEntry, archive, &temporary);
        if (material.isValid())
            options.default_texture_resolution = material.getPrimitive("resolutionLog2").asInt2().x;
    } catch (const DataException& error) {
        AppLog::dbgError(logChannel, QString::fromUtf8(error.what()));
    }
    try {
        const Object document = loadArchiveObject(documentEntry, archive, &temporary);
        if (document.isValid()) {
            options.normal_map_format = static_cast<int>(document.getPrimitive("normalMapSyscoord").asEnum().value);
            options.tangent_space_mode = static_cast<int>(document.getPrimitive("tangentSpaceMode").asEnum().value);
        }
    } catch (const DataException& error) {
        AppLog::dbgError(logChannel, QString::fromUtf8(error.what()));
    }
}

} // namespace Zdk
