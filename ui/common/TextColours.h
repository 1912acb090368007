// Coloured texts of the windows that stay readable on the look's
// backgrounds (at least 4.5:1).
//
//   option->palette.setColor(QPalette::HighlightedText, kReadableRed);
#pragma once

#include <QColor>

// The red of the selected node or row and of the weekend in calendars:
// about 5.8:1 on the light blue of the selection, 7.3:1 on the pale blue
// of the windows, 8.4:1 on white, so that also the thin strokes of small
// text, drawn lighter at their edges, reach 4.5:1.
inline const QColor kReadableRed(160, 0, 0);
