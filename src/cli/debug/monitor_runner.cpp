#include "cli/debug/monitor_runner.h"
#include "cli/stop_request.h"
#include "cli/qt_application.h"

#include "cli/debug/deadline_output.h"
#include "cli/json_writer.h"
#include "core/debug/debug_monitor.h"
#include "core/debug/send_validation.h"
#include "core/debug/trace_csv.h"
#include "core/strings/strings.h"
#include "transport/debug_receiver.h"
#include "transport/report_clock.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

namespace veltrane::cli {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void printRow(const DebugRow& row, DebugTransport transport, bool json, std::ostream& out) {
    if (json) {
        out << "{\"serialIndex\":" << JsonWriter::quoteUtf8(row.serialIndex) << ",\"status\":" << JsonWriter::quoteUtf8(row.status)
            << ",\"slave\":" << JsonWriter::quoteUtf8(row.slave) << ",\"start\":" << JsonWriter::quoteUtf8(row.start)
            << ",\"data\":" << JsonWriter::quoteUtf8(row.data) << "}\n";
    } else {
        const auto cells = row.cells(transport);
        for (std::size_t i = 0; i < cells.size(); ++i)
            out << (i ? "\t" : "") << cells[i];
        out << '\n';
    }
}

Result<std::unique_ptr<DebugReceiver>> openLink(const DebugTarget& target) {
    ensureQtCore();
    DebugEndpoint endpoint;
    endpoint.transport = target.port.empty() ? DebugTransport::Ethernet : DebugTransport::Serial;
    endpoint.gatewayAddress = target.address;
    endpoint.gatewayPort = target.gatewayPort;
    endpoint.localPort = target.localPort;
    endpoint.device = target.port;
    return DebugReceiver::open(endpoint);
}

// How long a line already begun may take to finish after the monitor has ended.
constexpr milliseconds kLineGrace(300);

// Steps taken at once; the limits are looked at between two takes.
constexpr std::size_t kTakeAtOnce = 256;

// Reports that came faster than they could be printed are counted, never dropped silently.
void tellDropped(const DebugReceiver& link, std::ostream& err) {
    if (const std::uint64_t dropped = link.dropped())
        err << format(Str::DebugReportsDropped, {std::to_string(dropped)}) << '\n';
}

}  // namespace

bool interruptRequested() { return stopRequested(); }

int runMonitor(const MonitorOptions& options, int output, std::ostream& err) {
    installStopRequest();
    // A reader that has gone is a failed write with a message, not a silent end that leaves the
    // gateway reporting.
    std::signal(SIGPIPE, SIG_IGN);
    auto opened = openLink(options.target);
    if (!opened) {
        err << opened.message() << '\n';
        return 1;
    }
    DebugReceiver& link = **opened;
    const DebugTransport transport = link.transport();
    const auto started = Clock::now();
    const auto deadline = options.duration ? started + *options.duration : Clock::time_point::max();
    DeadlineOutput out(output, [] { return stopRequested(); });
    std::uint64_t shown = 0;
    std::uint64_t cut = 0;  // taken for display, then dropped because the monitor ended first
    bool failed = false;

    const auto lineOf = [&](const DebugRow& row) {
        if (options.csv)
            return traceCsvLine(row, utcOffsetMinutes(row.time.wallClockMs));
        std::ostringstream line;
        printRow(row, transport, options.json, line);
        return line.str();
    };
    // Writes whole lines until `limit`; a line begun is finished within a grace, so the reader never
    // gets half a line. Lines left over are counted as cut.
    const auto emit = [&](const std::vector<std::string>& lines, Clock::time_point limit, bool stoppable) {
        std::string batch;
        std::vector<std::size_t> ends;
        for (const std::string& line : lines) {
            batch += line;
            ends.push_back(batch.size());
        }
        std::size_t written = 0;
        DeadlineOutput::Outcome outcome = out.write(batch, limit, stoppable, written);
        std::size_t whole = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), written) - ends.begin());
        if (outcome == DeadlineOutput::Outcome::TimedOut && whole < ends.size() && written > (whole ? ends[whole - 1] : 0)) {
            std::size_t more = 0;
            outcome = out.write(std::string_view(batch).substr(written, ends[whole] - written),
                                Clock::now() + kLineGrace, false, more);
            if (outcome == DeadlineOutput::Outcome::Written) {
                ++whole;
                outcome = whole == ends.size() ? outcome : DeadlineOutput::Outcome::TimedOut;
            }
        }
        shown += whole;
        cut += ends.size() - whole;
        if (outcome == DeadlineOutput::Outcome::Failed) {
            err << format(Str::DebugOutputFailed, {out.failure()}) << '\n';
            failed = true;
        }
        return outcome;
    };
    const auto rowsOf = [&](const std::vector<MonitorStep>& steps) {
        std::vector<std::string> lines;
        for (const MonitorStep& step : steps)
            if (step.row && (!options.count || shown + lines.size() < *options.count))
                lines.push_back(lineOf(*step.row));
        return lines;
    };

    int exitCode = 0;
    bool ended = false;
    if (options.csv) {
        std::size_t written = 0;
        const DeadlineOutput::Outcome header = out.write(traceCsvHeader(), deadline, true, written);
        if (header == DeadlineOutput::Outcome::Failed) {
            err << format(Str::DebugOutputFailed, {out.failure()}) << '\n';
            failed = true;
        }
        ended = header != DeadlineOutput::Outcome::Written;
    }
    while (!ended && !stopRequested()) {
        if (options.count && shown >= *options.count)
            break;
        milliseconds wait(100);
        if (options.duration) {
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            wait = std::min(wait, left);
        }
        std::size_t take = kTakeAtOnce;
        if (options.count)
            take = static_cast<std::size_t>(std::min<std::uint64_t>(take, *options.count - shown));
        const std::vector<MonitorStep> steps = link.take(take, wait);
        // Waits for a slow reader only until the time is up or a stop is asked.
        if (emit(rowsOf(steps), deadline, true) != DeadlineOutput::Outcome::Written)
            break;
        if (auto failure = link.failure(); failure && steps.empty()) {
            err << failure->message << '\n';
            exitCode = 1;
            break;
        }
    }
    link.stop();
    // Reports that came before the gateway stopped are shown too, within the count, as far as the
    // reader takes them without waiting.
    if (!failed)
        emit(rowsOf(link.take(SIZE_MAX, milliseconds(0))), Clock::now(), false);
    else
        cut += rowsOf(link.take(SIZE_MAX, milliseconds(0))).size();
    tellDropped(link, err);
    if (cut)
        err << format(Str::DebugReportsCut, {std::to_string(cut)}) << '\n';
    return failed ? 1 : exitCode;
}

int runWrite(const WriteOptions& options, std::ostream& out, std::ostream& err) {
    installStopRequest();
    const DebugTransport transport = options.target.port.empty() ? DebugTransport::Ethernet : DebugTransport::Serial;
    auto payload = validateSend(options.address, options.data, transport);
    if (!payload) {
        err << payload.message() << '\n';
        return 1;
    }
    auto opened = openLink(options.target);
    if (!opened) {
        err << opened.message() << '\n';
        return 1;
    }
    DebugReceiver& link = **opened;
    if (Status queued = link.queueWrite(*payload); !queued) {
        err << queued.message() << '\n';
        link.stop();
        return 1;
    }
    // The write goes out in place of the acknowledgement of the next report the gateway sends.
    const auto deadline = Clock::now() + options.timeout;
    bool wrote = false;
    int exitCode = 0;
    while (!wrote && !stopRequested()) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        const std::vector<MonitorStep> steps = link.take(kTakeAtOnce, std::min(left, milliseconds(100)));
        for (const MonitorStep& step : steps) {
            if (step.row)
                printRow(*step.row, transport, false, out);
            wrote = wrote || step.wroteData;
        }
        out.flush();
        if (auto failure = link.failure(); failure && steps.empty() && !wrote) {
            err << failure->message << '\n';
            exitCode = 1;
            break;
        }
    }
    link.stop();
    tellDropped(link, err);
    if (!wrote && exitCode == 0) {
        err << "no report arrived from the gateway; nothing was written\n";
        exitCode = 1;
    }
    return out.flush() ? exitCode : 1;
}

}  // namespace veltrane::cli
