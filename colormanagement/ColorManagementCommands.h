#pragma once
// Writes a colour-management workflow into a project's DataDocument as one
// undoable macro named after the mode; only members whose stored value
// differs are written, so applying the same settings again leaves no trace.
#include "colormanagement/ColorManagementWorkflow.h"

namespace Zdk {

class DataContext;
class DataEditController;

namespace ColorManagementController {

void applyWorkflow(const Object& document, const ColorManagementWorkflow& workflow, DataEditController& controller);
// Switches to the legacy workflow; the OpenColorIO and Zub settings are kept
// for a later switch back.
void setLegacyMode(const Object& document, const LegacySettings& settings, DataEditController& controller);
void setOCIOMode(const Object& document, const OCIOSettings& settings, DataEditController& controller);
void setZubMode(const Object& document, const ZubSettings& settings, DataEditController& controller);
// The settings object of the document, created (as a step of the open macro)
// when the member is empty.
Object ensureOCIOData(const Object& document, DataContext* context, DataEditController& controller);
Object ensureZubData(const Object& document, DataContext* context, DataEditController& controller);

} // namespace ColorManagementController

} // namespace Zdk
