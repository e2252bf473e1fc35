#pragma once
// Shared pieces of the document tests: the data registry with every class,
// a core application with recorded messages and logs, entries written into
// archives by hand, and stored documents of older versions built from
// schema-free trees.
#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "painteditor/src/EditorMessageBox.h"
#include "painteditor/src/layersstackstatedocument/StackStateData.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/encoding/DataDocumentFormat.h"
#include "paintdata/encoding/DocumentWriter.h"
#include "paintdata/encoding/DynamicValue.h"
#include "paintdata/encoding/ValueEncoder.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/HashVisitor.h"

#include <QTemporaryDir>
#include <QUndoCommand>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Zdk::Testing {

// A data change recorded on an undo stack, as the editor's controllers record them.
class EditCommand : public QUndoCommand {
public:
    explicit EditCommand(std::function<void()> edit)
        : edit_(std::move(edit))
    {
    }
    void redo() override { edit_(); }
    void undo() override {}

private:
    std::function<void()> edit_;
};

inline void writeStoredValue(StoredDocument::DocumentWriter& writer, const DynamicValue& value)
{
    using namespace StoredDocument;
    if (value.isPrimitive()) {
        ValueEncoder(writer, nullptr).writePrimitive(*value.primitive());
    } else if (value.isArray()) {
        writer.writeU8(tagArrayOfObjects);
        const std::uint64_t placeholder = writer.beginRecord();
        writer.writeU32(static_cast<std::uint32_t>(value.size()));
        for (std::size_t i = 0; i < value.size(); ++i)
            writeStoredValue(writer, value.element(i));
        writer.endRecord(placeholder);
    } else if (value.isDictionary()) {
        writer.writeU8(tagObject);
        writer.writeFlag(false);
        const std::uint64_t placeholder = writer.beginRecord();
        writer.writeString(value.typeName());
        writer.writeU16(static_cast<std::uint16_t>(value.size()));
        const std::vector<std::string> names = value.keys();
        for (const std::string& name : names) {
            writer.writeString(name);
            writeStoredValue(writer, value.at(name));
        }
        writer.endRecord(placeholder);
    } else {
        writer.writeU8(tagObject);
        writer.writeFlag(true);
    }
}

// A binary data document of the tree stamped with `version`, as an older program wrote it.
inline QByteArray storedDocument(const DynamicValue& tree, std::uint32_t version)
{
    std::ostringstream stream(std::ios::out | std::ios::binary);
    {
        StoredDocument::DocumentWriter writer(stream);
        writer.writeU32(StoredDocument::magic);
        writer.writeU32(StoredDocument::formatVersion);
        writer.writeU32(version);
        writeStoredValue(writer, tree);
    }
    const std::string bytes = std::move(stream).str();
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

inline bool writeEntry(AbstractArchive* archive, const QString& path, const QByteArray& bytes)
{
    ArchiveDevice device(archive, QUrl(path), QIODevice::WriteOnly);
    if (!device.isOpen() || device->write(bytes) != bytes.size())
        return false;
    device.close();
    return true;
}

inline QByteArray readEntry(AbstractArchive* archive, const QString& path)
{
    ArchiveDevice device(archive, QUrl(path), QIODevice::ReadOnly);
    if (!device.isOpen())
        return "<missing>";
    QByteArray bytes = device->readAll();
    device.close();
    return bytes;
}

inline std::uint64_t treeHash(const Object& object)
{
    return object.isNull() ? 0 : hashObject(object);
}

// A core application without a project, recording the editor's messages and the log.
class DocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DataTypeRegistry::create();
        registerPaintDataClasses(*DataTypeRegistry::instance());
        StackStateData::registerStackStateClasses(*DataTypeRegistry::instance());
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        core = std::make_unique<KxCoreApplication_>(nullptr);
        previousPresenter = setEditorMessagePresenter([this](const EditorMessage& message) {
            messages.push_back(message);
        });
        previousSink = AppLog::setSink([this](AppLog::Severity severity, const QString&, const QString& message) {
            log.push_back({severity, message});
        });
    }

    void TearDown() override
    {
        setEditorMessagePresenter(std::move(previousPresenter));
        AppLog::setSink(std::move(previousSink));
    }

    bool logged(AppLog::Severity severity, const QString& text) const
    {
        for (const auto& [loggedSeverity, message] : log)
            if (loggedSeverity == severity && message.contains(text))
                return true;
        return false;
    }

    QString path(const QString& name = QStringLiteral("robot.wmr")) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::unique_ptr<KxCoreApplication_> core;
    std::vector<EditorMessage> messages;
    std::vector<std::pair<AppLog::Severity, QString>> log;
    EditorMessagePresenter previousPresenter;
    AppLog::Sink previousSink;
};

} // namespace Zdk::Testing
