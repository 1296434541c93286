#include "histogramwidget.h"

#include "app/dialogparts.h"
#include "controls/contrast.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// A step between the counts on the vertical axis that gives at most about five round marks.
int countStep(int maximum)
{
    int step = 1;
    for (int base = 1;; base *= 10) {
        for (int factor : { 1, 2, 5 }) {
            step = base * factor;
            if (maximum / step <= 5)
                return step;
        }
    }
}

QString binLabel(int bin)
{
    return QStringLiteral("%1–%2").arg(bin * 10).arg((bin + 1) * 10);
}

} // namespace

HistogramWidget::HistogramWidget(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void HistogramWidget::setSeries(const QList<Series> &series)
{
    m_series.clear();
    for (const Series &one : series) {
        if (one.shares.isEmpty())
            continue;
        QList<int> bins(BinCount, 0);
        for (double share : one.shares)
            ++bins[std::clamp(int(std::floor(share * BinCount)), 0, BinCount - 1)];
        m_series.append({ one.name, bins });
    }
    update();
}

void HistogramWidget::setEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

void HistogramWidget::setAxisTitles(const QString &horizontal, const QString &vertical)
{
    m_horizontalTitle = horizontal;
    m_verticalTitle = vertical;
    update();
}

QSize HistogramWidget::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return { metrics.horizontalAdvance(binLabel(9)) * BinCount + 80, metrics.lineSpacing() * 14 };
}

QSize HistogramWidget::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return { metrics.horizontalAdvance(binLabel(9)) * BinCount / 2 + 60, metrics.lineSpacing() * 9 };
}

void HistogramWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPalette colours = palette();
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.lineSpacing();
    const QColor background = colours.color(QPalette::Base);
    const QColor text = colours.color(QPalette::Text);
    painter.fillRect(rect(), background);

    if (m_series.isEmpty()) {
        // Quieter than the text of a chart, yet readable: the palette's disabled text is often too pale.
        painter.setPen(readableOn(colours.color(QPalette::Disabled, QPalette::Text), background));
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }

    int maximum = 1;
    for (const Counted &series : m_series)
        maximum = std::max(maximum, *std::max_element(series.bins.cbegin(), series.bins.cend()));
    const int step = countStep(maximum);
    const int top = (maximum + step - 1) / step * step;
    // Room for the vertical title and the legend above, the count labels at the left, bin labels and the title
    // below.
    const int left = metrics.horizontalAdvance(grouped(top)) + 12;
    const bool legend = m_series.size() > 1 || !m_series.constFirst().name.isEmpty();
    const int above = line + 6 + (legend ? line + 4 : 0) + line;
    const QRect plot = rect().adjusted(left, above, -10, -(2 * line + 10));
    if (plot.width() < BinCount * int(m_series.size()) || plot.height() < line)
        return;

    // The first series in solid bars of the highlight, the others hatched in it, so that they tell apart in any
    // palette without a colour of their own.
    const QColor bar = colours.color(QPalette::Highlight);
    const auto brushOf = [&](qsizetype series) {
        return series == 0 ? QBrush(bar) : QBrush(bar, series == 1 ? Qt::BDiagPattern : Qt::CrossPattern);
    };

    painter.setPen(text);
    painter.drawText(QRect(4, 2, width() - 8, line), Qt::AlignLeft | Qt::AlignVCenter, m_verticalTitle);
    painter.drawText(
        QRect(plot.left(), plot.bottom() + line + 6, plot.width(), line), Qt::AlignHCenter, m_horizontalTitle);
    if (legend) {
        int x = left;
        const int y = line + 6;
        const int swatch = metrics.height() - 2;
        for (qsizetype i = 0; i < m_series.size(); ++i) {
            const QRect box(x, y + (line - swatch) / 2, swatch * 2, swatch);
            painter.fillRect(box, brushOf(i));
            painter.setPen(bar);
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.setPen(text);
            const QString name = m_series[i].name;
            painter.drawText(QRect(box.right() + 6, y, metrics.horizontalAdvance(name) + 2, line),
                Qt::AlignLeft | Qt::AlignVCenter, name);
            x = box.right() + 6 + metrics.horizontalAdvance(name) + 3 * swatch;
        }
    }

    // Grid lines and the counts they stand for.
    const auto yOf = [&](int count) { return plot.bottom() - int(std::lround(double(count) / top * plot.height())); };
    for (int count = 0; count <= top; count += step) {
        const int y = yOf(count);
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(text);
        painter.drawText(QRect(0, y - line / 2, left - 6, line), Qt::AlignRight | Qt::AlignVCenter, grouped(count));
    }

    const double slot = double(plot.width()) / BinCount;
    const int gap = std::max(1, int(slot / 6));
    for (int bin = 0; bin < BinCount; ++bin) {
        const int x0 = plot.left() + int(std::lround(bin * slot));
        const int x1 = plot.left() + int(std::lround((bin + 1) * slot));
        const double barWidth = double(x1 - x0 - 2 * gap) / double(m_series.size());
        for (qsizetype i = 0; i < m_series.size(); ++i) {
            const int count = m_series[i].bins[bin];
            if (count == 0)
                continue;
            const int b0 = x0 + gap + int(std::lround(double(i) * barWidth));
            const int b1 = x0 + gap + int(std::lround(double(i + 1) * barWidth)) - 1;
            const QRect shape(QPoint(b0, yOf(count)), QPoint(b1, plot.bottom()));
            painter.fillRect(shape, brushOf(i));
            if (i > 0) {
                painter.setPen(bar);
                painter.drawRect(shape.adjusted(0, 0, -1, 0));
            }
            // The count over its bar, where it fits over the bar and its gap.
            const QString label = grouped(count);
            const int room = shape.width() + (m_series.size() == 1 ? 2 * gap : gap);
            if (metrics.horizontalAdvance(label) <= room) {
                painter.setPen(text);
                painter.drawText(QRect(shape.center().x() - room / 2, shape.top() - line, room, line),
                    Qt::AlignHCenter | Qt::AlignBottom, label);
            }
        }
        painter.setPen(text);
        painter.drawText(QRect(x0, plot.bottom() + 3, x1 - x0, line), Qt::AlignHCenter | Qt::AlignTop, binLabel(bin));
    }
    painter.setPen(text);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
}

} // namespace lw
