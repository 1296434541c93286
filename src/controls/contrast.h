#pragma once

// Text colours that stay readable whatever the palette: the contrast of two colours as the web's
// accessibility rules measure it, and a colour moved just far enough to reach a contrast.

#include <QColor>

namespace lw {

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(const QColor &colour);

// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 for equal colours, 21 for black on white.
double contrastRatio(const QColor &a, const QColor &b);

// Text at least this far from its background reads well.
inline constexpr double ReadableContrast = 4.5;

// The colour itself when it contrasts with the background by at least `minimum`; otherwise the same hue made
// lighter (on a dark background) or darker (on a light one) until it does, or white or black.
QColor readableOn(const QColor &colour, const QColor &background, double minimum = ReadableContrast);

} // namespace lw
