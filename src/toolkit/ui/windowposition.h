#pragma once

#include <QRect>

class QWidget;

namespace mapedit {

class SettingsStore;

// A window's place is kept in the settings store under its objectName + ".Left", ".Top",
// ".Width" and ".Height" (application "OrvoEngine", section "MapEdit"), in pixels: left and top
// of the frame (QWidget::pos), width and height of the client area (QWidget::size).

// Moves the window to its stored place, and with positionOnly false also gives it its stored
// size. Changes nothing and returns false when the stored left edge is -1 (never saved), the
// widget has no objectName, or left or top are out of range. A stored width or height below 1
// leaves that dimension as it is.
bool RestoreWindowPosition(QWidget& window, const SettingsStore& store, bool positionOnly);

// The place for a window frame inside an available screen area: moved, never resized, by as
// little as brings it fully inside; a frame larger than the area keeps to its left or top edge.
QRect FitInside(const QRect& frame, const QRect& available);

// Moves the window fully inside the available area (without task bars and panels) of the
// screen that holds its centre, or of its own screen when none does.
void KeepOnScreen(QWidget& window);

// Keeps the window's whole frame on the screen (KeepOnScreen) each time it is shown: at the
// show, and again as the window system puts its frame around it, which it may do only once the
// window is on screen, so the frame's edges and title-bar buttons never end up past the
// screen's edge. Moves the user makes after that are left alone.
void KeepOnScreenWhenShown(QWidget& window);

// Writes the window's current place; false when the widget has no objectName or a value could
// not be stored.
bool SaveWindowPosition(const QWidget& window, SettingsStore& store);

}  // namespace mapedit
