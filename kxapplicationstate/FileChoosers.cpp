#include "kxapplicationstate/FileChoosers.h"

#include "resources/scene/SceneFormats.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QSettings>
#include <QStandardPaths>

namespace Zdk {

namespace {

const QString kFilesLocationKey = QStringLiteral("resource_import/files_location");

QString filterOf(const QString& description, const QStringList& suffixes)
{
    return QStringLiteral("%1 (%2)").arg(description, QStringLiteral("*.%1").arg(suffixes.join(QStringLiteral(" *."))));
}

QSettings preferences()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

} // namespace

FileDialogFunctions& fileDialogFunctions()
{
    static FileDialogFunctions functions{
        [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
            return QFileDialog::getOpenFileName(parent, caption, dir, filter);
        },
        [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
            return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
        }};
    return functions;
}

QString importFilesLocation()
{
    return preferences()
        .value(kFilesLocationKey, QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0))
        .toString();
}

void setImportFilesLocation(const QString& folder)
{
    preferences().setValue(kFilesLocationKey, folder);
}

QString openMeshFileDialog(QWidget* parent, const QString& startDirectory)
{
    const QString start = startDirectory.isEmpty() ? importFilesLocation() : startDirectory;
    const QString chosen = fileDialogFunctions().openFile(
        parent, QCoreApplication::translate("Zdk::MeshImport", "Open File"), start, meshFileFilter());
    if (!chosen.isEmpty())
        setImportFilesLocation(QFileInfo(chosen).absolutePath());
    return chosen.isEmpty() ? QString() : QFileInfo(chosen).absoluteFilePath();
}

QString imageFileFilter()
{
    QStringList suffixes;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        suffixes << QString::fromLatin1(format);
    return filterOf(QCoreApplication::translate("Zdk::ResourceImage", "Image Files"), suffixes);
}

QString meshFileFilter()
{
    return filterOf(meshFilesDescription(), supportedMeshSuffixes());
}

} // namespace Zdk
