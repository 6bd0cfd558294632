#include "cli/stop_request.h"

#include <csignal>

namespace veltrane::cli {

namespace {

std::atomic<bool> g_stopRequested{false};

extern "C" void onStopRequestSignal(int) { g_stopRequested.store(true); }

}  // namespace

void installStopRequest() {
    g_stopRequested.store(false);
    struct sigaction action {};
    action.sa_handler = onStopRequestSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const std::atomic<bool>& stopRequest() { return g_stopRequested; }

bool stopRequested() { return g_stopRequested.load(); }

}  // namespace veltrane::cli
