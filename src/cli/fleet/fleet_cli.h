#pragma once
// veltrane-cli fleet: one project downloaded into every gateway of a table, each with its own
// values, after every check has passed.

#include "cli/serial/serial_commands.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace veltrane::cli {

struct FleetOptions {
    std::string projectPath;
    std::string tablePath;
    bool verify = false;
    bool restart = false;
    bool acceptConflicts = false;
    int jobs = 8;
    std::optional<std::string> reportPath;  // CSV, or JSON by its extension; without it CSV on out
    std::vector<std::string> localAddresses;  // empty: every local address
    SerialLineOptions line;                   // the port is each row's own
    std::optional<std::string> dryRunFolder;  // write each gateway's project there, send nothing
};

// 0 every row succeeded (verified when asked), 1 any row did not, 2 a refusal before anything was
// sent. Progress goes to err, one line per finished gateway.
int runFleetCommand(const FleetOptions& options, std::ostream& out, std::ostream& err);

}  // namespace veltrane::cli
