#pragma once
// --capture FILE.pcapng for every command that talks to a gateway: one call declares the option,
// one runs the command inside the capture it asks for.
//
//   auto capture = std::make_shared<CaptureRequest>();
//   addCaptureOption(command, *capture);
//   return [capture, ...] { return runCaptured(*capture, [&] { return run(...); }, projectFile); };

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

namespace veltrane::cli {

struct CaptureRequest {
    std::string path;  // empty: no capture
};

void addCaptureOption(CLI::App& command, CaptureRequest& request);

// Runs `run` while everything the process exchanges is captured into the requested file, and
// returns its exit code. A file that a save would refuse is refused before anything runs (exit 1);
// packets that could not be written are counted on standard error when the capture ends, which
// is also what Ctrl+C does before the program stops. `projectFile` names the project whose kind
// the capture notes, when the command works for one.
int runCaptured(const CaptureRequest& request, const std::function<int()>& run, const std::string& projectFile = {});

}  // namespace veltrane::cli
