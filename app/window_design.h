#pragma once

#include <array>
#include <string_view>

namespace tarvolin {

// Window geometry is designed in twips, 1/1440 inch: 15 twips to a pixel at
// 96 dots per inch.
struct TwipRect {
  int Left;
  int Top;
  int Width;
  int Height;
};

struct TwipSize {
  int Width;
  int Height;
};

inline constexpr int TwipsPerInch = 1440;

constexpr int TwipsToPixels(int twips, int dotsPerInch) {
  return (twips * dotsPerInch + TwipsPerInch / 2) / TwipsPerInch;
}

// The client area below the menu bar as designed, and the outer sizes the two
// layouts give the window.
inline constexpr TwipSize DesignedClientArea{8145, 5265};
inline constexpr TwipSize BrowseOuterSize{8265, 5955};
inline constexpr TwipSize CompactOuterSize{8280, 4650};

// The designed window's borders, caption and menu bar together, so that an
// outer size gives the client area the controls are placed in.
inline constexpr TwipSize NonClientArea{BrowseOuterSize.Width - DesignedClientArea.Width,
                                        BrowseOuterSize.Height - DesignedClientArea.Height};

struct Placement {
  std::string_view Control;
  TwipRect Rect;
};

struct LayoutPlacement {
  std::string_view Control;
  TwipRect Browse;
  TwipRect Compact;
};

// The controls a change of layout moves, in the order they are moved.
inline constexpr std::array<LayoutPlacement, 11> LayoutControls{{
    {"Shape1", {4560, 240, 3495, 3135}, {120, 240, 7935, 1815}},
    {"Shape2", {120, 3600, 7935, 1575}, {120, 2280, 7935, 1575}},
    {"Command2", {7200, 0, 975, 375}, {4200, 1560, 975, 375}},
    {"Label8", {4680, 120, 1215, 255}, {360, 120, 1215, 255}},
    {"Label9", {4680, 1440, 1095, 255}, {240, 480, 1095, 255}},
    {"Label7", {4680, 720, 3255, 615}, {4200, 720, 3735, 615}},
    {"Label6", {4680, 480, 855, 255}, {4200, 480, 855, 255}},
    {"Label5", {360, 3480, 1455, 255}, {360, 2160, 1455, 255}},
    {"Label1", {720, 3720, 6975, 255}, {720, 2400, 6975, 255}},
    {"List1", {4680, 1680, 3255, 1590}, {240, 720, 3735, 1200}},
    {"List2", {240, 3960, 7695, 1080}, {240, 2640, 7695, 1080}},
}};

// The browsing controls: shown only in the browse layout, and never moved.
inline constexpr std::array<Placement, 5> BrowsingControls{{
    {"Drive1", {120, 120, 2055, 315}},
    {"Dir1", {120, 600, 2055, 2790}},
    {"File1", {2280, 120, 2055, 2565}},
    {"Combo1", {2280, 3000, 2055, 315}},
    {"Label4", {2280, 2760, 1695, 255}},
}};

}  // namespace tarvolin

namespace tarvolin {

struct Rgb {
  int Red;
  int Green;
  int Blue;
};

// The window's own background, shared by the labels on it.
inline constexpr Rgb WindowBackground{255, 255, 128};
// Lists, the pattern box, the drive list and the extension text.
inline constexpr Rgb FieldBackground{255, 255, 224};
// Text of the lists and labels, and the frames' outline.
inline constexpr Rgb DarkRed{128, 0, 0};

// Both fonts are designed at 8.25 points.
inline constexpr double FontPoints = 8.25;

}  // namespace tarvolin
