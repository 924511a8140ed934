// Colours, fonts, cursors and the screen scale of the Qt backend.
#include "vcl/qt/Looks.h"

#include <cmath>

namespace vcl::qt {

namespace {

double g_scale = 1.0;

}  // namespace

double Scale() { return g_scale; }

void SetScale(double scale) { g_scale = scale > 0 ? scale : 1.0; }

int Scaled(int pixels) { return static_cast<int>(std::lround(pixels * g_scale)); }

int Unscaled(int devicePixels) { return static_cast<int>(std::lround(devicePixels / g_scale)); }

// Edges are scaled rather than sizes, so that neighbouring controls stay flush.
QRect ScaledRect(const vcl::Rect& rect) {
    const int left = Scaled(rect.Left);
    const int top = Scaled(rect.Top);
    return QRect(left, top, Scaled(rect.Right) - left, Scaled(rect.Bottom) - top);
}

// The classic desktop palette, so that a screen looks the way its description was drawn.
QColor ToQColor(vcl::Color color, const QColor& fallback) {
    switch (color) {
        case clBlack: return QColor(0, 0, 0);
        case clWhite: return QColor(255, 255, 255);
        case clGray: return QColor(128, 128, 128);
        case clSilver: return QColor(192, 192, 192);
        case clRed: return QColor(255, 0, 0);
        case clMaroon: return QColor(128, 0, 0);
        case clGreen: return QColor(0, 128, 0);
        case clLime: return QColor(0, 255, 0);
        case clBlue: return QColor(0, 0, 255);
        case clNavy: return QColor(0, 0, 128);
        case clYellow: return QColor(255, 255, 0);
        case clWindow: return QColor(255, 255, 255);
        case clWindowText: return QColor(0, 0, 0);
        case clBtnFace: return QColor(240, 240, 240);
        case clBtnText: return QColor(0, 0, 0);
        case clInfoBk: return QColor(255, 255, 225);
        case clInfoText: return QColor(0, 0, 0);
        case clHighlight: return QColor(0, 120, 215);
        case clHighlightText: return QColor(255, 255, 255);
        case clGrayText: return QColor(109, 109, 109);
        case clDefault:
        case clNone: break;
    }
    return fallback;
}

QFont ToQFont(const vcl::Font& font) {
    QFont result;
    if (font.Name == "MS Sans Serif" || font.Name.empty())
        result.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
    else
        result.setFamilies({QString::fromStdString(font.Name), "Liberation Sans", "DejaVu Sans"});
    // A negative height is the character height in pixels; a positive one the cell height,
    // of which the character takes about seven eighths.
    const int pixels = font.Height < 0 ? -font.Height : std::max(1, font.Height * 7 / 8);
    result.setPixelSize(std::max(1, Scaled(pixels)));
    result.setBold(font.Bold);
    return result;
}

Qt::CursorShape ToQCursor(vcl::Cursor cursor) {
    switch (cursor) {
        case vcl::Cursor::Wait: return Qt::WaitCursor;
        case vcl::Cursor::HSplit: return Qt::SplitHCursor;
        case vcl::Cursor::VSplit: return Qt::SplitVCursor;
        case vcl::Cursor::HandPoint: return Qt::PointingHandCursor;
        case vcl::Cursor::IBeam: return Qt::IBeamCursor;
        case vcl::Cursor::Default: break;
    }
    return Qt::ArrowCursor;
}

}  // namespace vcl::qt
