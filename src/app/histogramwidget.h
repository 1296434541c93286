#pragma once

// A small bar chart of shares from 0 to 1 in ten bins (0–10 % … 90–100 %), drawn with QPainter: one or more
// series side by side in each bin (the first in solid bars, the next hatched), the count above each bar where it
// fits, labelled axes and a legend naming the series; a text of its own while it has no shares.

#include <QList>
#include <QString>
#include <QWidget>

namespace lw {

class HistogramWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BinCount = 10;

    // Shares under the name the legend gives them.
    struct Series
    {
        QString name;
        QList<double> shares;
    };

    explicit HistogramWidget(QWidget *parent = nullptr);

    // Bin i counts the shares from i/10 up to (i+1)/10, the last bin 1 too; a share outside 0 … 1 goes to the
    // nearer end. A series without shares is left out.
    void setSeries(const QList<Series> &series);
    // One series without a name.
    void setShares(const QList<double> &shares) { setSeries({ Series { QString(), shares } }); }
    // What the widget says while it has no shares.
    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }
    void setAxisTitles(const QString &horizontal, const QString &vertical);
    QString verticalTitle() const { return m_verticalTitle; }

    int seriesCount() const { return int(m_series.size()); }
    QString seriesName(int series) const { return m_series.value(series).name; }
    QList<int> binCounts(int series = 0) const { return m_series.value(series).bins; }
    bool isEmpty() const { return m_series.isEmpty(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Counted
    {
        QString name;
        QList<int> bins;
    };
    QList<Counted> m_series;
    QString m_emptyText;
    QString m_horizontalTitle;
    QString m_verticalTitle;
};

} // namespace lw
