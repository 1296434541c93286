#include "histogramwidget.h"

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
    , m_bins(BinCount, 0)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void HistogramWidget::setShares(const QList<double> &shares)
{
    m_bins = QList<int>(BinCount, 0);
    for (double share : shares)
        ++m_bins[std::clamp(int(std::floor(share * BinCount)), 0, BinCount - 1)];
    m_total = int(shares.size());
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
    painter.fillRect(rect(), colours.base());

    if (m_total == 0) {
        painter.setPen(colours.color(QPalette::Disabled, QPalette::Text));
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }

    const int maximum = std::max(1, *std::max_element(m_bins.cbegin(), m_bins.cend()));
    const int step = countStep(maximum);
    const int top = (maximum + step - 1) / step * step;
    // Room for the vertical title above, the count labels at the left, bin labels and the title below.
    const int left = metrics.horizontalAdvance(QString::number(top)) + 12;
    const QRect plot = rect().adjusted(left, line + 6 + line, -10, -(2 * line + 10));
    if (plot.width() < BinCount || plot.height() < line)
        return;

    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(QRect(4, 2, width() - 8, line), Qt::AlignLeft | Qt::AlignVCenter, m_verticalTitle);
    painter.drawText(
        QRect(plot.left(), plot.bottom() + line + 6, plot.width(), line), Qt::AlignHCenter, m_horizontalTitle);

    // Grid lines and the counts they stand for.
    const auto yOf = [&](int count) { return plot.bottom() - int(std::lround(double(count) / top * plot.height())); };
    for (int count = 0; count <= top; count += step) {
        const int y = yOf(count);
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(
            QRect(0, y - line / 2, left - 6, line), Qt::AlignRight | Qt::AlignVCenter, QString::number(count));
    }

    const double slot = double(plot.width()) / BinCount;
    const int gap = std::max(1, int(slot / 6));
    for (int bin = 0; bin < BinCount; ++bin) {
        const int x0 = plot.left() + int(std::lround(bin * slot));
        const int x1 = plot.left() + int(std::lround((bin + 1) * slot));
        const QRect slotRect(x0, plot.top(), x1 - x0, plot.height());
        if (m_bins[bin] > 0) {
            const QRect bar(QPoint(x0 + gap, yOf(m_bins[bin])), QPoint(x1 - gap, plot.bottom()));
            painter.fillRect(bar, colours.color(QPalette::Highlight));
            painter.setPen(colours.color(QPalette::Text));
            painter.drawText(QRect(x0, bar.top() - line, x1 - x0, line), Qt::AlignHCenter | Qt::AlignBottom,
                QString::number(m_bins[bin]));
        }
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(
            QRect(x0, plot.bottom() + 3, slotRect.width(), line), Qt::AlignHCenter | Qt::AlignTop, binLabel(bin));
    }
    painter.setPen(colours.color(QPalette::Text));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
}

} // namespace lw
