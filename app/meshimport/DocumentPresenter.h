#pragma once
// Reads and writes the project-wide members of a paint document (a
// DataDocument): normal-map convention, tangent-space mode, mesh scale,
// physical-size default and project workflow. Data errors are logged, never
// thrown, so that a command half-way through its work can carry on.
#include "paintdata/Object.h"

namespace Zdk {

class DocumentPresenter {
public:
    explicit DocumentPresenter(Object document);

    const Object& document() const { return document_; }

    // 1 when the member cannot be read.
    int normalMapSyscoord() const;
    int tangentSpaceMode() const;
    float meshSystemSizeOverride() const;
    bool usePhysicalSizeAsDefault() const;
    // 0 Default, 1 TextureSetPerUVTile, 2 UVTile.
    int projectWorkflow() const;

    void setNormalMapSyscoord(int value) const;
    void setTangentSpaceMode(int value) const;
    void setMeshSystemSizeOverride(float value) const;
    void setUsePhysicalSizeAsDefault(bool value) const;

private:
    Object document_;
};

} // namespace Zdk
