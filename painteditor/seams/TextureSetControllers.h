#pragma once
// Stand-ins for the texture-set controllers (painteditor/, texture sets)
// until they land: the size shared by a selection of texture sets and the
// undoable change of their size.
#include "paintdata/Object.h"

#include <QList>
#include <QSize>

#include <optional>

namespace Zdk {

class DataEditController;

// The "resolutionLog2" (width, height exponents) of every material, when the
// list is not empty and they all agree.
std::optional<QSize> commonResolution(const QList<Object>& materials);

namespace MaterialsController {

// One undoable command "Change texture sets resolution" over every material.
void setResolution(const QList<Object>& materials, const QSize& log2Size, DataEditController& controller);

} // namespace MaterialsController

} // namespace Zdk
