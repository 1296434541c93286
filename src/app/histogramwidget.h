#pragma once

// A small bar chart of shares from 0 to 1 in ten bins (0–10 % … 90–100 %), drawn with QPainter, with the
// count above each bar and labelled axes; a text of its own while it has no shares.

#include <QList>
#include <QString>
#include <QWidget>

namespace lw {

class HistogramWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BinCount = 10;

    explicit HistogramWidget(QWidget *parent = nullptr);

    // Bin i counts the shares from i/10 up to (i+1)/10, the last bin 1 too; a share outside 0 … 1 goes to the
    // nearer end.
    void setShares(const QList<double> &shares);
    // What the widget says while it has no shares.
    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }
    void setAxisTitles(const QString &horizontal, const QString &vertical);

    QList<int> binCounts() const { return m_bins; }
    bool isEmpty() const { return m_total == 0; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> m_bins;
    int m_total = 0;
    QString m_emptyText;
    QString m_horizontalTitle;
    QString m_verticalTitle;
};

} // namespace lw
