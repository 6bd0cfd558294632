#include "app/debug/trend_plot.h"

#include "app/common/qt_text.h"
#include "app/debug/status_palette.h"
#include "core/debug/trend_series.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace veltrane {

namespace {

// The spans a zoom steps through.
constexpr std::array<std::int64_t, 12> kSpans = {1'000,  2'000,  5'000,   10'000,  20'000,  30'000,
                                                 60'000, 120'000, 300'000, 600'000, 1'200'000, 3'600'000};
// Distinct, muted line colours for the first lines; a command's values take consecutive ones.
constexpr std::array<QRgb, 10> kLineColours = {0x1F77B4, 0xE07B00, 0x2CA02C, 0x9467BD, 0x8C564B,
                                               0x17BECF, 0xD62728, 0x7F7F7F, 0xBCBD22, 0xE377C2};
constexpr int kLeftMargin = 58;
constexpr int kRightMargin = 12;
constexpr int kTopMargin = 24;     // the legend's row
constexpr int kMarkStrip = 12;     // marks, below the plot area
constexpr int kBottomMargin = kMarkStrip + 20;

// Each command's values take lines of their own in the column ranges.
std::size_t lineOf(std::size_t track, std::size_t value) { return track * kTrendMaxValues + value; }

std::int64_t niceStep(std::int64_t rough) {
    for (const std::int64_t step : {100, 200, 500, 1'000, 2'000, 5'000, 10'000, 15'000, 30'000, 60'000, 120'000,
                                    300'000, 600'000})
        if (step >= rough)
            return step;
    return 600'000;
}

std::int64_t niceValueStep(std::int64_t rough) {
    std::int64_t step = 1;
    while (step * 10 < rough)
        step *= 10;
    for (const std::int64_t factor : {1, 2, 5, 10})
        if (step * factor >= rough)
            return step * factor;
    return step * 10;
}

std::string secondsText(std::int64_t ms) {
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
    return text;
}

}  // namespace

QColor trendLineColour(std::size_t line) {
    if (line < kLineColours.size())
        return QColor(kLineColours[line]);
    // The golden angle keeps consecutive hues far apart; two tones keep neighbours apart as well.
    const std::size_t n = line - kLineColours.size();
    const double hue = std::fmod(0.07 + static_cast<double>(n) * 0.381966011250105, 1.0);
    const bool dark = n % 2 == 1;
    return QColor::fromHsvF(static_cast<float>(hue), dark ? 0.9f : 0.6f, dark ? 0.55f : 0.85f);
}

TrendPlot::TrendPlot(const TrendSeries& series, DebugTransport transport, QWidget* parent)
    : QWidget(parent), m_series(series), m_transport(transport) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSpan(std::min<std::int64_t>(m_spanMs, series.windowMs()));
    m_frame = new QTimer(this);
    m_frame->setSingleShot(true);
    connect(m_frame, &QTimer::timeout, this, &TrendPlot::paintFrame);
}

void TrendPlot::seriesChanged() {
    if (m_paused || m_frame->isActive())
        return;
    // At most one frame per refresh of the screen, however often reports come, and never more than
    // a third of the time in painting: a busy plot (many lines, values over the whole range) then
    // shows fewer frames rather than keeping keys and clicks waiting.
    const qreal rate = screen() ? screen()->refreshRate() : 60.0;
    const auto interval = std::max(static_cast<qint64>(1000.0 / (rate > 1.0 ? rate : 60.0)), 3 * m_lastPaintMs);
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.elapsed() : interval;
    m_frame->start(static_cast<int>(std::max<qint64>(0, interval - since)));
}

void TrendPlot::paintFrame() {
    updateRanges();
    std::size_t lines = 0;
    for (std::size_t l = 0; l < m_ranges.lineCount(); ++l)
        lines += m_ranges.lineUsed(l);
    const ValueRange range = m_ranges.overall();
    // The axes and the legend stay as they are unless the value range or the lines changed.
    if (lines == m_paintedLines && range.low == m_paintedRange.low && range.high == m_paintedRange.high)
        update(plotArea().adjusted(0, 0, 0, kMarkStrip));
    else
        update();
}

std::int64_t TrendPlot::endMs() const { return m_paused ? m_pausedEndMs : m_series.latestMs(); }

void TrendPlot::setPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_pausedEndMs = m_series.latestMs();
    m_paused = paused;
    update();
    emit pausedChanged(paused);
}

void TrendPlot::setSpan(std::int64_t spanMs) {
    spanMs = std::clamp<std::int64_t>(spanMs, kSpans.front(), std::max(kSpans.front(), m_series.windowMs()));
    if (spanMs == m_spanMs)
        return;
    m_spanMs = spanMs;
    update();
    emit spanChanged(spanMs);
}

void TrendPlot::zoomIn() {
    const auto smaller = std::find_if(kSpans.rbegin(), kSpans.rend(), [&](std::int64_t s) { return s < m_spanMs; });
    if (smaller != kSpans.rend())
        setSpan(*smaller);
}

void TrendPlot::zoomOut() {
    const auto larger = std::find_if(kSpans.begin(), kSpans.end(), [&](std::int64_t s) { return s > m_spanMs; });
    if (larger != kSpans.end())
        setSpan(*larger);
}

std::int64_t TrendPlot::earliestEndMs() const {
    const std::int64_t latest = m_series.latestMs();
    std::int64_t oldest = latest;
    for (const TrendTrack& track : m_series.tracks()) {
        if (!track.samples.empty())
            oldest = std::min(oldest, track.samples.front().timeMs);
        if (!track.marks.empty())
            oldest = std::min(oldest, track.marks.front().timeMs);
    }
    return std::min(latest, oldest + m_spanMs);
}

void TrendPlot::pan(int direction) {
    if (!m_paused)
        return;
    // A quarter of the view per step, never past the newest report nor the view off the oldest.
    m_pausedEndMs = std::clamp(m_pausedEndMs + direction * m_spanMs / 4, earliestEndMs(), m_series.latestMs());
    update();
}

void TrendPlot::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    if (steps > 0)
        zoomIn();
    else if (steps < 0)
        zoomOut();
    event->accept();
}

void TrendPlot::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomIn();
        break;
    case Qt::Key_Minus:
        zoomOut();
        break;
    case Qt::Key_Space:
        setPaused(!m_paused);
        break;
    case Qt::Key_Left:
        pan(-1);
        break;
    case Qt::Key_Right:
        pan(1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TrendPlot::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

QRect TrendPlot::plotArea() const {
    return {kLeftMargin, kTopMargin, std::max(1, width() - kLeftMargin - kRightMargin),
            std::max(1, height() - kTopMargin - kBottomMargin)};
}

void TrendPlot::rebuildRanges(const QRect& area, std::int64_t end) {
    m_ranges.reset(area.width(), m_spanMs, end);
    m_rangesRevision = m_series.revision();
    m_rangesSpanMs = m_spanMs;
    m_rangesColumns = area.width();
    m_takenUpToMs.assign(m_series.tracks().size(), std::numeric_limits<std::int64_t>::min());
}

void TrendPlot::updateRanges() {
    const QRect area = plotArea();
    const std::int64_t end = endMs();
    const std::vector<TrendTrack>& tracks = m_series.tracks();
    if (m_series.revision() != m_rangesRevision || m_spanMs != m_rangesSpanMs || area.width() != m_rangesColumns ||
        m_takenUpToMs.size() != tracks.size() || end < m_rangesEndMs)
        rebuildRanges(area, end);
    m_ranges.advanceTo(end);
    m_rangesEndMs = end;
    // The newest sample taken before is taken again: reports may since have widened its ranges.
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const auto& samples = tracks[t].samples;
        const std::int64_t from = std::max(m_takenUpToMs[t], end - m_spanMs);
        auto it = std::lower_bound(samples.begin(), samples.end(), from,
                                   [](const TrendSample& s, std::int64_t ms) { return s.timeMs < ms; });
        for (; it != samples.end() && it->timeMs <= end; ++it) {
            for (std::size_t v = 0; v < it->count; ++v)
                m_ranges.add(lineOf(t, v), it->timeMs, it->low[v], it->high[v]);
            m_takenUpToMs[t] = it->timeMs;
        }
    }
}

void TrendPlot::paintEvent(QPaintEvent*) {
    ++m_paints;
    m_sincePaint.restart();
    // Measured to the end of this function, whichever return it takes.
    struct PaintClock {
        const QElapsedTimer& started;
        qint64& lastMs;
        ~PaintClock() { lastMs = started.elapsed(); }
    } paintClock{m_sincePaint, m_lastPaintMs};
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    const QRect area = plotArea();
    const QColor text = pal.color(QPalette::Text);
    const QColor grid = pal.color(QPalette::Mid).lighter(130);
    painter.setPen(grid);
    painter.drawRect(area.adjusted(0, 0, -1, -1));

    const std::vector<TrendTrack>& tracks = m_series.tracks();
    if (tracks.empty()) {
        m_paintedLines = 0;
        m_paintedRange = {};
        painter.setPen(pal.color(QPalette::PlaceholderText));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, qtr(Str::DebugPlotHint));
        return;
    }

    updateRanges();
    const std::int64_t end = m_rangesEndMs;
    const std::int64_t start = end - m_spanMs;
    const int columns = m_ranges.columns();
    std::vector<std::size_t> lines;
    for (std::size_t l = 0; l < m_ranges.lineCount(); ++l)
        if (m_ranges.lineUsed(l))
            lines.push_back(l);
    const ValueRange overall = m_ranges.overall();
    m_paintedLines = lines.size();
    m_paintedRange = overall;
    int low = overall.low, high = overall.high;
    if (!overall.used()) {
        low = 0;
        high = 1;
    } else if (low == high) {
        low = std::max(0, low - 1);
        high = high + 1;
    }
    const double valueSpan = high - low;
    const auto yOf = [&](double value) {
        return area.bottom() - (value - low) * (area.height() - 1) / valueSpan;
    };

    // Grid and labels.
    const QFontMetrics metrics(font());
    painter.setPen(grid);
    const std::int64_t valueStep = niceValueStep(static_cast<std::int64_t>(std::ceil(valueSpan / 4)));
    for (std::int64_t v = (low + valueStep - 1) / valueStep * valueStep; v <= high; v += valueStep) {
        const double y = yOf(static_cast<double>(v));
        painter.setPen(grid);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, kLeftMargin - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    const std::int64_t timeStep = niceStep(m_spanMs / 6);
    const int labelTop = area.bottom() + kMarkStrip + 2;
    for (std::int64_t ago = 0; ago <= m_spanMs; ago += timeStep) {
        const double x = area.left() + static_cast<double>(m_spanMs - ago) * (columns - 1) / static_cast<double>(m_spanMs);
        painter.setPen(grid);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom() + kMarkStrip));
        painter.setPen(text);
        const QString label = qformat(Str::DebugPlotSeconds, {ago == 0 ? "0" : "-" + secondsText(ago)});
        const int labelWidth = metrics.horizontalAdvance(label);
        const double left = std::clamp(x - labelWidth / 2.0, 0.0, double(width() - labelWidth));
        painter.drawText(QPointF(left, labelTop + metrics.ascent()), label);
    }

    // The lines: through each column's low and high, so a spike narrower than a pixel still shows.
    // A one-pixel cosmetic pen without antialiasing: the cheapest line the raster engine draws.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(area);
    // Each column is walked from the end nearer the last one's, so the step between columns stays
    // short instead of crossing the whole range again.
    QPolygonF points;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        points.clear();
        for (int c = 0; c < columns; ++c) {
            const ValueRange& range = m_ranges.at(lines[i], c);
            if (!range.used())
                continue;
            double from = yOf(range.high), to = yOf(range.low);
            if (!points.isEmpty() && std::abs(points.back().y() - to) < std::abs(points.back().y() - from))
                std::swap(from, to);
            points.append(QPointF(area.left() + c, from));
            if (range.low != range.high)
                points.append(QPointF(area.left() + c, to));
        }
        QPen pen(trendLineColour(i), 0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        if (points.size() == 1)
            painter.drawPoint(points.front());
        else
            painter.drawPolyline(points);
    }
    painter.setClipping(false);

    // Marks below the axis, at most one of each status per column.
    for (const TrendTrack& track : tracks) {
        const auto first = std::lower_bound(track.marks.begin(), track.marks.end(), start,
                                            [](const TrendMark& m, std::int64_t ms) { return m.timeMs < ms; });
        std::int64_t lastColumn[4] = {-1, -1, -1, -1};
        for (auto it = first; it != track.marks.end() && it->timeMs <= end; ++it) {
            const std::int64_t column = std::clamp<std::int64_t>(m_ranges.viewColumnOf(it->timeMs), 0, columns - 1);
            std::int64_t& last = lastColumn[it->status & 3];
            if (column == last)
                continue;
            last = column;
            painter.setPen(QPen(statusMarkColour(it->status), 2));
            const int x = area.left() + static_cast<int>(column);
            painter.drawLine(x, area.bottom() + 2, x, area.bottom() + kMarkStrip - 1);
        }
    }

    // Legend: one entry per line, as many as fit on the top row.
    int x = area.left();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LiveKey& key = tracks[lines[i] / kTrendMaxValues].key;
        const std::string value = std::to_string(lines[i] % kTrendMaxValues);
        const QString name = m_transport == DebugTransport::Ethernet
                                 ? qformat(Str::DebugPlotSeriesEthernet, {std::to_string(key.serialIndex),
                                                                          std::to_string(key.slave),
                                                                          std::to_string(key.start), value})
                                 : qformat(Str::DebugPlotSeriesSerial,
                                           {std::to_string(key.slave), std::to_string(key.start), value});
        const int entryWidth = 16 + metrics.horizontalAdvance(name) + 12;
        if (x + entryWidth > area.right())
            break;
        const int y = (kTopMargin - metrics.height()) / 2;
        painter.fillRect(QRect(x, y + metrics.height() / 2 - 2, 12, 4), trendLineColour(i));
        painter.setPen(text);
        painter.drawText(QPointF(x + 16, y + metrics.ascent()), name);
        x += entryWidth;
    }
}

}  // namespace veltrane
