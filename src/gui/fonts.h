#pragma once
// The fonts of the window and the dialog: the Japanese Windows families first, then Japanese
// fonts that Debian ships, so that no text shows as empty boxes.

#include <QFont>

namespace mirotaba::gui {

// The window's and the settings dialog's font: "ＭＳ Ｐゴシック", 12 px.
QFont FormFont();
// The panes' font: "ＭＳ ゴシック" at the given pixel size (16 for the layout pane, 15 for the listing).
QFont PaneFont(int pixelSize);

}  // namespace mirotaba::gui
