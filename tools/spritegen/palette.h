#pragma once
// Colours shared by several art families.

#include "canvas.h"

namespace spritegen::palette {

// Road-sign colours, close to the usual retro-reflective sheeting.
inline const Color kSignRed = Hex(0xC8102E);
inline const Color kSignBlue = Hex(0x0B4EA2);
inline const Color kSignWhite = Hex(0xFFFFFF);
inline const Color kSignBlack = Hex(0x151515);
inline const Color kSignAmber = Hex(0xF5A300);
inline const Color kSignGreen = Hex(0x12A150);
inline const Color kSignEdge = Hex(0x8A8F96);

inline const Color kWhite = Hex(0xFFFFFF);
inline const Color kBlack = Hex(0x000000);
inline const Color kGoldLight = Hex(0xFFE27A);
inline const Color kGold = Hex(0xF5B800);
inline const Color kGoldDark = Hex(0xB07800);

inline const Color kGrassDark = Hex(0x2F5E1E);
inline const Color kGrassLight = Hex(0x6E9E35);

}  // namespace spritegen::palette
