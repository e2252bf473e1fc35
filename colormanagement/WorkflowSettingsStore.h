#pragma once
// A colour-management workflow kept in a QSettings store under flat keys,
// inside whatever group the caller has begun: the new-project dialog keeps
// the workflow of the last project it created this way.
#include "colormanagement/ColorManagementWorkflow.h"

#include <cstdint>

class QSettings;

namespace Zdk {

// Legacy writes only its type; the keys of the other workflows stay as they are.
void writeWorkflow(QSettings& store, const ColorManagementWorkflow& workflow);
// Legacy without keys. An OpenColorIO configuration that changed since it was
// written keeps the stored settings (no engine here to propose new defaults);
// a Zub working colour space that no Zub engine accepts gives the Zub defaults.
ColorManagementWorkflow readWorkflow(QSettings& store);
// The stored detection method; 1 when absent.
std::int32_t readAutoDetectMethod(QSettings& store);

} // namespace Zdk
