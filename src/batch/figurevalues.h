#pragma once

// The text figures a batch keeps for each document, by name, in a few bytes: a batch of a million documents
// holds them all until its manifest is written.

#include <QJsonObject>
#include <QLatin1StringView>

#include <array>
#include <cstdint>
#include <optional>

namespace lw {

enum class Figure : uint8_t {
    Words,
    Sentences,
    Readability,
    Water,
    NauseaClassic,
    NauseaAcademic,
    KeywordDensity,
};
inline constexpr int FigureCount = 7;

// The name of a figure in the manifest: "words", "sentences", "readability", "water", "nauseaClassic",
// "nauseaAcademic", "keywordDensity".
QLatin1StringView figureName(Figure figure);

class FigureValues
{
public:
    void set(Figure figure, double value);
    std::optional<double> get(Figure figure) const;
    bool isEmpty() const { return m_present == 0; }

    // The figures set, by name; and back (names this version does not know are left out).
    QJsonObject toJson() const;
    static FigureValues fromJson(const QJsonObject &object);

private:
    std::array<double, FigureCount> m_values {};
    uint8_t m_present = 0; // bit i: figure i is set
};

} // namespace lw
