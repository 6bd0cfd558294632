#pragma once
// Runs the download use-case for every gateway of a checked fleet plan: at most `jobs` Ethernet
// gateways at once, each serial port on its own thread. One gateway's failure never stops the
// others; a stop starts no new gateway and lets the running ones end within their time-outs. The
// project copy of a gateway lives only while it runs, so memory follows the jobs, not the table.

#include "core/fleet/fleet_links.h"
#include "core/fleet/fleet_plan.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrane {

enum class FleetOutcome { Verified, Downloaded, Differs, ReadBackFailed, RestartFailed, Failed, NotFound, NotSent };

struct FleetResult {
    FleetOutcome outcome = FleetOutcome::NotSent;
    std::string address;  // where the gateway was reached (its current IP, or the port)
    std::string message;
    double seconds = 0;
};

struct FleetRunOptions {
    bool verify = false;
    bool restart = false;
    bool acceptConflicts = false;
    int jobs = 8;
};

// Told from the worker threads as gateways start and finish.
class FleetObserver {
public:
    virtual ~FleetObserver() = default;
    virtual void started(std::size_t unit) { (void)unit; }
    virtual void finished(std::size_t unit, const FleetResult& result) = 0;
};

// One result per unit of the plan, in its order. Units the scan did not find are "not found" at
// once; units a stop kept from starting are "not sent".
// The checks before it: prepareFleet.
std::vector<FleetResult> runFleet(const FleetPlan& plan, const Project& project, const ProjectState& state,
                                  const FleetRunOptions& options, FleetLinks& links, FleetObserver& observer,
                                  const std::atomic<bool>& stop);

// True when the row ended as asked: verified with verify, downloaded (or verified) without.
bool fleetSucceeded(const FleetResult& result, bool verify);

// The outcome as the report writes it ("verified", "read-back failed", ...).
std::string fleetOutcomeName(FleetOutcome outcome);

}  // namespace veltrane
