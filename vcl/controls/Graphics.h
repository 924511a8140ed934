// Looks of controls: named colours, fonts, alignment inside the parent, rectangles in pixels
// at 96 dpi. A backend maps the system colours to its palette.
#pragma once
#include <string>

namespace vcl {

enum Color {
    clDefault,  // whatever the control's kind shows by default
    clNone,
    clBlack,
    clWhite,
    clGray,
    clSilver,
    clRed,
    clMaroon,
    clGreen,
    clLime,
    clBlue,
    clNavy,
    clYellow,
    // System colours.
    clWindow,
    clWindowText,
    clBtnFace,
    clBtnText,
    clInfoBk,
    clInfoText,
    clHighlight,
    clHighlightText,
    clGrayText,
};

struct Font {
    std::string Name = "MS Sans Serif";
    int Height = -11;  // negative: character height in pixels, as form descriptions give it
    bool Bold = false;
    vcl::Color Color = clWindowText;
    friend bool operator==(const Font&, const Font&) = default;
};

// Where a control sits in its parent's client area; the layout pass places aligned children
// in the order top, bottom, left, right, client.
enum Align { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The edges of its parent that a control not aligned keeps its distance to when the parent
// resizes; a set of these flags. Left and top alone: it stays where it is. Right without left:
// it moves with the right edge; both: it stretches.
enum Anchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

enum BorderStyle { bsNone, bsSingle };

enum BevelCut { bvNone, bvLowered, bvRaised };

struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vcl
