#pragma once
// The style sheets are written with a shorter gradient syntax than Qt's:
// "background: qlineargradient(top bottom, #333 0%, #1a1a1a 100%);".
#include <QString>

namespace Zdk {

// Rewrites a line that is exactly such a background gradient into Qt's own
// gradient syntax; any other line is left as it is.
void translateStyleSheetLine(QString& line);

} // namespace Zdk
