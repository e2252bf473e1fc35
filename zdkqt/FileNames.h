#pragma once
// File names typed by users or derived from object names: cleaning and
// uniqueness in a folder.
#include <QDir>
#include <QRegularExpression>
#include <QString>

namespace Zdk {

// Cumulative levels of characters refused in file names:
// 0: * ? " < > |   1: adds :   2: adds \ / #   (levels above 2 act as 2)
QString& replaceInvalidFileNameCharacters(QString& name, int level, const QString& replacement);

// Matches runs of characters allowed at `level` (for name-field validators).
QRegularExpression allowedFileNameRegularExpression(int level);

// A file name that does not exist yet in `folder`: the base name cleaned at
// level 2, numbered "<stem>_<n>" from its own numeric suffix when taken, with
// ".<extension>" when the extension is not empty. Nothing stops another
// process from creating the same name before the caller uses it.
QString uniqueFileName(const QString& baseName, const QString& extension, const QDir& folder);
QString uniqueFileName(const QDir& folder, const QString& baseName, const QString& extension);

} // namespace Zdk
