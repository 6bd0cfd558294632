#pragma once
// The trend plot of the debug window: the selected commands' 16-bit values against the time their
// reports arrived, newest at the right, with exceptions, errors and time-outs marked below the time
// axis. The samples are reduced to one value range per pixel column as they come (ColumnRanges), so
// new reports cost only themselves and a paint costs the columns, never the reports; it repaints at
// most at the screen's rate. Keys: + and - zoom, Space pauses, Left and Right move through time
// while paused, never past the data; the mouse wheel zooms.

#include "core/debug/column_ranges.h"
#include "core/debug/debug_transport.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>
#include <vector>

class QTimer;

namespace veltrane {

// Kept out of moc's sight: the string table it includes is generated.
class TrendSeries;

// The colour of the plot's `line`-th line: ten hand-picked ones, then hues spread around the circle,
// so that every line of the most the plot shows has a colour of its own.
QColor trendLineColour(std::size_t line);

class TrendPlot : public QWidget {
    Q_OBJECT
public:
    TrendPlot(const TrendSeries& series, DebugTransport transport, QWidget* parent = nullptr);

    // New data: painted with the next frame unless paused.
    void seriesChanged();
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    void zoomIn();
    void zoomOut();
    // The time shown across the plot.
    std::int64_t spanMs() const { return m_spanMs; }
    // The time at the right edge: the latest report, or where the view stood when paused.
    std::int64_t endMs() const;
    // Paints done so far.
    std::uint64_t paintCount() const { return m_paints; }

    QSize sizeHint() const override { return {600, 220}; }
    QSize minimumSizeHint() const override { return {200, 120}; }

signals:
    void pausedChanged(bool paused);
    void spanChanged(qint64 spanMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setSpan(std::int64_t spanMs);
    void pan(int direction);
    // The earliest time a paused view may end at: the oldest data a whole view away.
    std::int64_t earliestEndMs() const;
    QRect plotArea() const;
    // Brings the column ranges up to the series: the new samples only, or all of them anew when
    // the view, the tracks or the kept samples changed.
    void updateRanges();
    void rebuildRanges(const QRect& area, std::int64_t end);
    void paintFrame();

    const TrendSeries& m_series;
    DebugTransport m_transport;
    std::int64_t m_spanMs = 60'000;
    bool m_paused = false;
    std::int64_t m_pausedEndMs = 0;

    ColumnRanges m_ranges;
    // What the ranges were built for; a change in any means a rebuild.
    std::uint64_t m_rangesRevision = ~std::uint64_t{0};
    std::int64_t m_rangesSpanMs = 0;
    int m_rangesColumns = 0;
    std::int64_t m_rangesEndMs = 0;
    // Per track, the time of the newest sample taken into the ranges.
    std::vector<std::int64_t> m_takenUpToMs;

    QTimer* m_frame = nullptr;
    QElapsedTimer m_sincePaint;  // restarted as a paint begins
    qint64 m_lastPaintMs = 0;     // what the last paint took
    // What the last paint showed beside the lines: when neither changed, a frame repaints the plot
    // area alone.
    ValueRange m_paintedRange;
    std::size_t m_paintedLines = 0;
    std::uint64_t m_paints = 0;
};

}  // namespace veltrane
