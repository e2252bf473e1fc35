#pragma once
// Choosing mesh and image files with the program's filters; the folder of
// the last chosen file is remembered for the next import.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Zdk {

// The absolute path of the chosen mesh file, or the empty string when the
// user cancelled. An empty start folder starts in the remembered one.
QString openMeshFileDialog(QWidget* parent, const QString& startDirectory = {});
// "Image Files (*.png *.jpg ...)" over the readable image formats.
QString imageFileFilter();
// "Mesh Files (*.fbx ...)" over the scene formats.
QString meshFileFilter();

// The remembered import folder, the user's documents folder by default.
QString importFilesLocation();
void setImportFilesLocation(const QString& folder);

// The platform file dialogs, replaceable so that tests can answer them.
struct FileDialogFunctions {
    std::function<QString(QWidget*, const QString& caption, const QString& dir, const QString& filter)> openFile;
    std::function<QStringList(QWidget*, const QString& caption, const QString& dir, const QString& filter)> openFiles;
};
FileDialogFunctions& fileDialogFunctions();

} // namespace Zdk
