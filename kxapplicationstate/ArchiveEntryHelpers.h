#pragma once
// Opening the entries of a project archive for documents: a missing or
// unopenable entry becomes a document error.
#include "paintdata/archive/ArchiveDevice.h"

#include <QString>

namespace Zdk {

class AbstractArchive;

// Throws save_document_error "Failed to open '%1'".
ArchiveDevice openArchiveEntryForRead(AbstractArchive* archive, const QString& path);
// Throws save_document_error "Failed to create '%1' in '%2'".
ArchiveDevice openArchiveEntryForWrite(AbstractArchive* archive, const QString& path);
// Throws relocate_document_error "Can't find '%1' in '%2'".
void requireArchiveEntry(AbstractArchive* archive, const QString& path);

} // namespace Zdk
