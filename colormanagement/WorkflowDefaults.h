#pragma once
// The workflow of a new project, the Zub defaults and the workflow that the
// environment variables OCIO and TINTOR_ZUB_CONFIG dictate for every project.
#include "colormanagement/ColorManagementWorkflow.h"

#include <QStringList>

#include <optional>

namespace Zdk::ColorManagementController {

// The names of the Zub working colour spaces (built-in colour spaces 1, 2 and 4).
QStringList zubWorkingColorSpaces();
// Built-in colour space 0: sRGB.
QString zubStandardSrgbColorSpace();
// Whether a Zub engine would accept this working colour space.
bool isZubWorkingColorSpace(const QString& name);

// sRGB for 8- and 16-bit images and materials, linear sRGB for floating-point
// images and as working colour space; perceptual intent; embedded profiles used.
ZubSettings defaultZubSettings();
// Empty when neither variable exists; OCIO wins over TINTOR_ZUB_CONFIG.
std::optional<ColorManagementWorkflow> workflowFromEnvironment();
// The workflow a new project starts with when nothing else is chosen.
ColorManagementWorkflow defaultWorkflow();

} // namespace Zdk::ColorManagementController
