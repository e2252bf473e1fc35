#include "kxapplicationstate/ProjectLoadingOptions.h"

namespace Zdk {

namespace {

template <class T>
void take(std::optional<T>& target, const std::optional<T>& source)
{
    if (source)
        target = source;
}

} // namespace

void mergeTemplateOptions(ProjectLoadingOptions& target, const ProjectLoadingOptions& fromTemplate)
{
    take(target.mesh_url, fromTemplate.mesh_url);
    take(target.default_save_path, fromTemplate.default_save_path);
    take(target.mesh_map_urls, fromTemplate.mesh_map_urls);
    take(target.normal_map_format, fromTemplate.normal_map_format);
    take(target.tangent_space_mode, fromTemplate.tangent_space_mode);
    take(target.project_workflow, fromTemplate.project_workflow);
    take(target.export_path, fromTemplate.export_path);
    take(target.default_texture_resolution, fromTemplate.default_texture_resolution);
    take(target.no_old_version_warning, fromTemplate.no_old_version_warning);
    take(target.import_cameras, fromTemplate.import_cameras);
    take(target.mesh_unit_scale, fromTemplate.mesh_unit_scale);
    take(target.color_management, fromTemplate.color_management);
    take(target.usd_settings, fromTemplate.usd_settings);
}

} // namespace Zdk
