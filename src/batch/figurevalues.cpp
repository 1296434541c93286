#include "figurevalues.h"

namespace lw {

namespace {

constexpr std::array<const char *, FigureCount> Names
    = { "words", "sentences", "readability", "water", "nauseaClassic", "nauseaAcademic", "keywordDensity" };

} // namespace

QLatin1StringView figureName(Figure figure)
{
    return QLatin1StringView(Names[size_t(figure)]);
}

void FigureValues::set(Figure figure, double value)
{
    m_values[size_t(figure)] = value;
    m_present = uint8_t(m_present | (1u << unsigned(figure)));
}

std::optional<double> FigureValues::get(Figure figure) const
{
    if ((m_present & (1u << unsigned(figure))) == 0)
        return std::nullopt;
    return m_values[size_t(figure)];
}

QJsonObject FigureValues::toJson() const
{
    QJsonObject object;
    for (int i = 0; i < FigureCount; ++i)
        if (const std::optional<double> value = get(Figure(i)))
            object.insert(figureName(Figure(i)), *value);
    return object;
}

FigureValues FigureValues::fromJson(const QJsonObject &object)
{
    FigureValues values;
    for (int i = 0; i < FigureCount; ++i)
        if (const QJsonValue value = object.value(figureName(Figure(i))); value.isDouble())
            values.set(Figure(i), value.toDouble());
    return values;
}

} // namespace lw
