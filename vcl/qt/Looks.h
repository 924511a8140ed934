// How the platform's looks map to Qt: the screen scale (form descriptions are in pixels at 96 dpi),
// colours, fonts and cursors.
#pragma once
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QRect>

#include "vcl/Dialogs.h"
#include "vcl/controls/Graphics.h"

namespace vcl::qt {

// Device pixels per form pixel: the screen's logical dpi over 96.
double Scale();
// Fixes the scale (the backend sets it from the primary screen at install).
void SetScale(double scale);
int Scaled(int pixels);
// The inverse, for sizes the user gave the window.
int Unscaled(int devicePixels);
QRect ScaledRect(const vcl::Rect& rect);

// The colour of a named or system colour; clDefault and clNone give `fallback`.
QColor ToQColor(vcl::Color color, const QColor& fallback = QColor());
// The font as the description gives it, with the desktop fonts that stand in for the classic ones.
QFont ToQFont(const vcl::Font& font);
Qt::CursorShape ToQCursor(vcl::Cursor cursor);

}  // namespace vcl::qt
