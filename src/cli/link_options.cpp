#include "cli/link_options.h"

#include "core/link/serial/serial_port_choice.h"

namespace veltrane::cli {

void addLineOptions(CLI::App& command, LineArgs& args) {
    command.add_option("--baud", args.baud, "baud rate")->check(CLI::IsMember(serial::kBaudRates));
    command.add_option("--parity", args.parity, "none, odd, even, mark or space");
    command.add_option("--data-bits", args.dataBits, "data bits")->check(CLI::Range(5, 8));
    command.add_option("--stop-bits", args.stopBits, "stop bits")->check(CLI::IsMember({1, 2}));
}

bool lineOptionGiven(const CLI::App& command) {
    return command.count("--baud") || command.count("--parity") || command.count("--data-bits") ||
           command.count("--stop-bits");
}

std::optional<std::string> lineFromOptions(const CLI::App& command, const LineArgs& args, SerialLineOptions& line) {
    if (command.count("--baud"))
        line.baudRate = args.baud;
    if (command.count("--parity")) {
        line.parity = serial::parityFromName(args.parity);
        if (!line.parity)
            return "--parity must be none, odd, even, mark or space";
    }
    if (command.count("--data-bits"))
        line.dataBits = args.dataBits;
    if (command.count("--stop-bits"))
        line.stopBits = args.stopBits;
    return std::nullopt;
}

}  // namespace veltrane::cli
