#pragma once
// The serial line options that download, upload, compare and fleet share: --baud, --parity,
// --data-bits and --stop-bits, each left to the device type's usual setting when not given.

#include "cli/serial/serial_commands.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace veltrane::cli {

struct LineArgs {
    int baud = 0;
    std::string parity;
    int dataBits = 0;
    int stopBits = 0;
};

void addLineOptions(CLI::App& command, LineArgs& args);

// True when any line option was given.
bool lineOptionGiven(const CLI::App& command);

// The given options into `line` (its port is left as it is); an error text for a parity that
// names none.
std::optional<std::string> lineFromOptions(const CLI::App& command, const LineArgs& args, SerialLineOptions& line);

}  // namespace veltrane::cli
