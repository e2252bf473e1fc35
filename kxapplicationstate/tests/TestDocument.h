#pragma once
// A project document for tests: one byte entry, a modified flag, and an
// optional failure or hook part-way through its save.
#include "kxapplicationstate/ArchiveEntryHelpers.h"
#include "kxapplicationstate/IProjectDocument.h"
#include "kxapplicationstate/ProjectDocumentErrors.h"
#include "paintdata/archive/AbstractArchive.h"

#include <QByteArray>

#include <functional>
#include <stdexcept>

namespace Zdk::Testing {

class TestDocument : public IProjectDocument {
public:
    explicit TestDocument(QString entry = QStringLiteral("test/document.bin"))
        : entry_(std::move(entry))
    {
    }

    QString displayName() const override { return QStringLiteral("Test document"); }
    State state() const override { return State{modified_ ? State::Modified : State::Unchanged}; }

    void save(AbstractArchive*, AbstractArchive* target) override
    {
        ++saves;
        ArchiveDevice device = openArchiveEntryForWrite(target, entry_);
        const qsizetype half = content_.size() / 2;
        device->write(content_.left(half));
        if (partWay)
            partWay();
        if (failPartWay) {
            device.close();
            throw std::runtime_error("disk full");
        }
        device->write(content_.mid(half));
        device.close();
    }

    void saveTemplate(AbstractArchive* archive, ResourceList*, const QVariant&) override { save(nullptr, archive); }

    void relocate(AbstractArchive* archive) override
    {
        requireArchiveEntry(archive, entry_);
        modified_ = false;
    }

    // Reads the stored content back from an archive.
    void load(AbstractArchive* archive)
    {
        ArchiveDevice device = openArchiveEntryForRead(archive, entry_);
        content_ = device->readAll();
        device.close();
        modified_ = false;
    }

    void setContent(QByteArray content)
    {
        content_ = std::move(content);
        modified_ = true;
    }
    const QByteArray& content() const { return content_; }

    bool failPartWay = false;
    // Called once half the content is written, before the rest.
    std::function<void()> partWay;
    int saves = 0;

private:
    QString entry_;
    QByteArray content_;
    bool modified_ = false;
};

} // namespace Zdk::Testing
