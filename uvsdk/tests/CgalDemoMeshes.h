#pragma once
// Meshes of the CGAL demo data (Debian's libcgal-demo), extracted once per
// process into a directory of their own; null when the data is not
// installed or the mesh is not in it.

#include "MeshFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace meshtest {

inline constexpr const char* kCgalDemoData = "/usr/share/doc/libcgal-demo/data.tar.gz";

inline std::unique_ptr<InputMesh> cgalDemoMesh(const std::string& name)
{
    if (!std::filesystem::exists(kCgalDemoData))
        return nullptr;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("uvsdk-cgal-demo-" + std::to_string(::getpid()));
    const std::filesystem::path file = dir / "data" / "meshes" / name;
    if (!std::filesystem::exists(file)) {
        std::filesystem::create_directories(dir);
        const std::string command =
            "tar xzf " + std::string(kCgalDemoData) + " -C " + dir.string() + " data/meshes/" + name + " 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            return nullptr;
    }
    auto mesh = readOff(file.string());
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return mesh;
}

} // namespace meshtest
