#include "contrast.h"

#include <cmath>

namespace lw {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &colour, const QColor &background, double minimum)
{
    if (contrastRatio(colour, background) >= minimum)
        return colour;
    // Away from the background: lighter text on a dark background, darker on a light one. Black and white
    // each reach at least 4.58 against any background from one side.
    const bool lighten = relativeLuminance(background) < 0.18;
    const QColor hsl = colour.toHsl();
    for (int step = 1; step <= 50; ++step) {
        const double lightness = hsl.lightnessF() + (lighten ? 1 : -1) * step * 0.02;
        // Judged as it is drawn: in whole 8-bit channels, which can round it below the contrast asked for.
        const QColor candidate(
            QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(std::clamp(lightness, 0.0, 1.0))).rgb());
        if (contrastRatio(candidate, background) >= minimum)
            return candidate;
    }
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace lw
