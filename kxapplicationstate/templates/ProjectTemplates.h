#pragma once
// Project templates: "wmtl" project files below the "templates" folders of the
// shelves, from which new projects start, and the place a new template is
// saved to.
#include "kxapplicationstate/ProjectLoadingOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Zdk {

inline const QString kTemplateExtension = QStringLiteral("wmtl");
inline const QString kTemplatesFolderName = QStringLiteral("templates");
inline const QString kTemplateLogChannel = QStringLiteral("Project Template");

struct ProjectTemplateFile {
    QString shelfName;
    QString absolutePath;
};

// Shelf by shelf in ascending order of name (a later shelf of the same name
// replaces an earlier one), then file by file in name order.
QList<ProjectTemplateFile> listProjectTemplates();
// Appends the templates of `folder` (when `insideTemplates`) and of its
// subfolders; a subfolder named "templates" is inside from there on down.
// Symbolic links to folders are not followed.
void collectTemplateFiles(const QString& folder, QStringList& files, bool insideTemplates);
bool templateFileExists(const QString& path);
// The creation settings stored in a template; every member unset when the
// file cannot be opened as a project archive.
ProjectLoadingOptions readTemplateSettings(const QString& path);

// The platform's save-file dialog, replaceable so that tests can answer it.
using SaveFileDialog =
    std::function<QString(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)>;
QString platformSaveFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);

// Asks where to save a new template, starting in the default shelf's
// "templates" folder. Empty when the user cancelled or the location is inside
// an archive that cannot be written there. An existing file is kept: the
// template save replaces it only once the new template is complete.
QString chooseTemplateSavePath(QWidget* parent, const SaveFileDialog& ask = platformSaveFileDialog);

} // namespace Zdk
