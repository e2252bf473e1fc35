#pragma once
// How the next project is created or opened. Every member is optional: the
// command line, the new-project dialog, templates and scripts set what they
// know, and the project's documents read what is set.
#include "colormanagement/ColorManagementWorkflow.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Zdk {

enum ProjectWorkflow : int { Default = 0, TextureSetPerUVTile = 1, UVTile = 2 };

struct UsdImportSettings {
    QString scopeName;
    QString variants;
    double time = 0.0;
    int subdivisionLevel = 0;
    bool timeframesEnabled = false;
    bool subdivisionsEnabled = false;
    bool useVariants = false;
    bool operator==(const UsdImportSettings&) const = default;
};

struct ProjectLoadingOptions {
    std::optional<QUrl> mesh_url;
    std::optional<QUrl> default_save_path;
    std::optional<QList<QUrl>> mesh_map_urls;
    std::optional<int> normal_map_format;
    std::optional<int> tangent_space_mode;
    std::optional<int> project_workflow;
    std::optional<QUrl> export_path;
    std::optional<int> default_texture_resolution;
    std::optional<bool> no_old_version_warning;
    std::optional<bool> import_cameras;
    std::optional<bool> physical_size_default;
    std::optional<float> mesh_unit_scale;
    std::optional<ColorManagementWorkflow> color_management;
    std::optional<UsdImportSettings> usd_settings;

    bool operator==(const ProjectLoadingOptions&) const = default;
};

// Takes every member the template sets, except the physical-size default,
// which stays the target's.
void mergeTemplateOptions(ProjectLoadingOptions& target, const ProjectLoadingOptions& fromTemplate);

} // namespace Zdk
