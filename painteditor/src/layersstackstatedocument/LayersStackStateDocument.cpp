#include "painteditor/src/layersstackstatedocument/LayersStackStateDocument.h"

#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/ArchiveEntryHelpers.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "painteditor/src/DataEntryStreams.h"
#include "painteditor/src/layersstackstatedocument/LayersStackStateSerializer.h"
#include "painteditor/src/layersstackstatedocument/StackStateData.h"
#include "paintdata/DataException.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/HashVisitor.h"

#include <QCoreApplication>

namespace Zdk {

LayersStackStateDocument::LayersStackStateDocument(KxPaintProject* project)
    : project_(project)
    , context_(std::make_unique<DataContext>(nullptr))
{
    DataTypeRegistry::create();
    StackStateData::registerStackStateClasses(*DataTypeRegistry::instance());
    if (project_ != nullptr)
        project_->addDocument(this);

    AbstractArchive* archive = project_ != nullptr ? project_->archive() : nullptr;
    if (archive != nullptr && archive->containsPath(QUrl(entry)))
        loadFromArchive(archive);
    if (context_->root().isNull())
        initializeNewState();
    if (project_ != nullptr)
        project_->addDataContext(context_.get());
    savedHash_ = contentHash();
}

LayersStackStateDocument::~LayersStackStateDocument()
{
    // A project that outlives its editor must not save a destroyed document.
    if (project_ != nullptr)
        project_->removeDocument(this);
}

void LayersStackStateDocument::initializeNewState()
{
    try {
        Object root = context_->createObject("DataStackStates");
        if (root.isNull())
            throw DataException("Cannot create a 'DataStackStates'");
        context_->setRoot(root);
    } catch (const DataException& error) {
        AppLog::dbgError(logChannel, QStringLiteral("%1:%2 %3").arg(QString::fromUtf8(__FILE__)).arg(__LINE__).arg(
                                         QString::fromUtf8(error.what())));
    }
}

void LayersStackStateDocument::loadFromArchive(AbstractArchive* archive)
{
    try {
        ArchiveDevice device(archive, QUrl(entry), QIODevice::ReadOnly);
        if (!device.isOpen()) {
            AppLog::error(logChannel, QCoreApplication::translate("QObject", "Could not load the layers stack state"));
            return;
        }
        std::istringstream stream = readEntryStream(device);
        DecodeResult decoded = LayersStackStateSerializer::instance().binaryDecode(stream);
        if (decoded && decoded->context && decoded->context->root().typeName() == "DataStackStates")
            context_ = std::move(decoded->context);
        else
            AppLog::error(logChannel, QCoreApplication::translate("QObject", "Could not decode the layers stack state"));
        device.close();
    } catch (const std::exception& error) {
        AppLog::error(logChannel, QString::fromUtf8(error.what()));
    }
}

std::uint64_t LayersStackStateDocument::contentHash() const
{
    const Object root = context_->root();
    return root.isNull() ? 0 : hashObject(root);
}

Object LayersStackStateDocument::stackState(const Object& stack)
{
    const std::uint64_t uid = stack.uid();
    const Object root = context_->root();
    const auto [begin, end] = root.objectArray("states");
    for (auto it = begin; it != end; ++it) {
        if (it->getPrimitive("stackUid").asInteger64() == uid)
            return *it;
    }
    Object state = context_->createObject("DataStackState");
    state.setPrimitive("stackUid", Primitive(uid));
    root.appendObject("states", state);
    return state;
}

QString LayersStackStateDocument::displayName() const
{
    return QCoreApplication::translate("Zdk::LayersStackStateDocument", "Layers stack state");
}

IProjectDocument::State LayersStackStateDocument::state() const
{
    return State{contentHash() != savedHash_ ? State::Modified : State::Unchanged};
}

void LayersStackStateDocument::save(AbstractArchive*, AbstractArchive* target)
{
    emit requestedStateUptoDate();
    ArchiveDevice device = openArchiveEntryForWrite(target, entry);
    writeEntryDocument(device, LayersStackStateSerializer::instance(), DataValue(context_->root()), entry);
}

void LayersStackStateDocument::relocate(AbstractArchive* archive)
{
    requireArchiveEntry(archive, entry);
    savedHash_ = contentHash();
}

} // namespace Zdk
