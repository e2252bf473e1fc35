#pragma once
// Turns a label that shows an address into a clickable link.
class QLabel;

namespace Zdkqt {

// When the label's text is an http, https or file URL, shows it as one anchor
// that opens externally. Any other text (empty, not a URL, or another scheme
// such as javascript: or a custom handler) leaves the label unchanged, so a
// label never opens something that is not a web page or a file.
void linkifyLabel(QLabel* label);

} // namespace Zdkqt
