// Draws the program's icon, a page of text lines swept by a gust of wind, and writes it in the sizes of the
// hicolor icon theme: hicolor/scalable/apps/lorewind2.svg and hicolor/NxN/apps/lorewind2.png. The shapes are
// SVG path data; the same data goes into the SVG file and is painted into the PNG files, so the two agree.
// Sizes up to 32 px use a plainer variant with thicker strokes, so the mark still reads at 16 px.
//
// Usage: lorewind2icon OUTPUT_FOLDER

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

struct Shape
{
    const char *path; // SVG path data on a 256 x 256 canvas: absolute M, L, H, V, C, Q and Z only
    const char *fill; // "none" or #rrggbb
    const char *stroke;
    double width;
};

const char Ink[] = "#27466f";
const char Paper[] = "#ffffff";
const char Fold[] = "#c9d8ec";
const char Lines[] = "#7f97b8";
const char Wind[] = "#12a08c";

// The full mark: a page with a folded corner, four lines of text and a gust curling at its end.
const Shape Detailed[] = {
    { "M60 20 H150 L200 70 V200 Q200 214 186 214 H60 Q46 214 46 200 V34 Q46 20 60 20 Z", Paper, Ink, 10 },
    { "M150 20 V60 Q150 70 160 70 H200", Fold, Ink, 10 },
    { "M76 62 H124", "none", Lines, 12 },
    { "M76 96 H170", "none", Lines, 12 },
    { "M76 130 H170", "none", Lines, 12 },
    { "M76 164 H140", "none", Lines, 12 },
    { "M16 224 C80 224 150 226 196 204 C236 184 240 140 212 132 C190 126 176 148 192 160", "none", Wind, 18 },
    { "M36 246 H132", "none", Wind, 12 },
};

// The small variant: fewer lines, each one pixel wide at 16 px and placed on whole pixels.
const Shape Plain[] = {
    { "M56 24 H152 L200 72 V200 Q200 216 184 216 H56 Q40 216 40 200 V40 Q40 24 56 24 Z", Paper, Ink, 16 },
    { "M88 88 H152", "none", Lines, 16 },
    { "M88 136 H152", "none", Lines, 16 },
    { "M16 240 H168 C208 240 240 216 240 184 C240 160 216 152 200 168", "none", Wind, 32 },
};

// Parses the path data of the shapes above.
QPainterPath parsePath(const QByteArray &data)
{
    QPainterPath path;
    QByteArray spaced;
    for (char c : data)
        spaced += std::isalpha(static_cast<unsigned char>(c)) ? QByteArray(" ") + c + ' ' : QByteArray(1, c);
    const QList<QByteArray> tokens = spaced.simplified().split(' ');
    QPointF current;
    char command = 0;
    qsizetype i = 0;
    auto number = [&] { return tokens.at(i++).toDouble(); };
    auto point = [&] {
        const double x = number();
        return QPointF(x, number());
    };
    while (i < tokens.size()) {
        const QByteArray &token = tokens.at(i);
        if (std::isalpha(static_cast<unsigned char>(token.at(0)))) {
            command = token.at(0);
            ++i;
            if (command == 'Z') {
                path.closeSubpath();
                current = path.currentPosition();
                continue;
            }
        }
        switch (command) {
        case 'M':
            current = point();
            path.moveTo(current);
            break;
        case 'L':
            current = point();
            path.lineTo(current);
            break;
        case 'H':
            current.setX(number());
            path.lineTo(current);
            break;
        case 'V':
            current.setY(number());
            path.lineTo(current);
            break;
        case 'C': {
            const QPointF c1 = point(), c2 = point();
            current = point();
            path.cubicTo(c1, c2, current);
            break;
        }
        case 'Q': {
            const QPointF c = point();
            current = point();
            path.quadTo(c, current);
            break;
        }
        default:
            std::fprintf(stderr, "lorewind2icon: unexpected path data \"%s\"\n", data.constData());
            std::exit(1);
        }
    }
    return path;
}

template <std::size_t N> QImage render(const Shape (&shapes)[N], int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 256.0, size / 256.0);
    for (const Shape &shape : shapes) {
        const QPainterPath path = parsePath(shape.path);
        if (qstrcmp(shape.fill, "none") != 0)
            painter.fillPath(path, QColor(QLatin1StringView(shape.fill)));
        QPen pen(QColor(QLatin1StringView(shape.stroke)), shape.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    return image;
}

QByteArray svg()
{
    QByteArray out
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    for (const Shape &shape : Detailed)
        out += QByteArray("  <path d=\"") + shape.path + "\" fill=\"" + shape.fill + "\" stroke=\"" + shape.stroke
            + "\" stroke-width=\"" + QByteArray::number(shape.width)
            + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
    return out + "</svg>\n";
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lorewind2icon OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QFile::decodeName(argv[1]) + QStringLiteral("/hicolor/");
    bool ok = writeFile(out + QStringLiteral("scalable/apps/lorewind2.svg"), svg());
    for (int size : { 16, 32, 48, 64, 128, 256 }) {
        const QString folder = out + QStringLiteral("%1x%1/apps").arg(size);
        QDir().mkpath(folder);
        const QImage image = size <= 32 ? render(Plain, size) : render(Detailed, size);
        ok = image.save(folder + QStringLiteral("/lorewind2.png"), "PNG") && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "lorewind2icon: could not write the icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
