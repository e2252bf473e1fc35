#include "kxapplicationstate/scene/ProjectMeshInterface.h"

#include <atomic>

namespace Zdk::python_api {
namespace {

std::atomic<ProjectMeshInterface*> theImplementation{nullptr};

} // namespace

ProjectMeshInterface* ProjectMeshInterface::instance()
{
    return theImplementation.load();
}

void ProjectMeshInterface::setInstance(ProjectMeshInterface* implementation)
{
    theImplementation.store(implementation);
}

} // namespace Zdk::python_api
