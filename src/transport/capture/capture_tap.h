#pragma once
// Where the transports record what they exchange. A capture covers every socket and port of the
// process, whoever made them (a dialog's worker, the debug receiver, a scan), so the one capture
// in progress is installed here for the whole process instead of being handed to each transport;
// with none installed a transport records nothing and pays one atomic load per exchange.
//
// The transports also attach the kind of the project they work for (device type and model
// switches, which decide how the bytes read) to the first packet of each connection, port or
// socket, as the comment capture::kindNote writes.

#include "core/model/project_kind.h"
#include "transport/capture/capture_file.h"

#include <memory>
#include <optional>
#include <string>

namespace veltrane {

namespace capture_tap {

// Starts recording into `file` (nullptr stops); the previous capture, if any, is returned.
std::shared_ptr<CaptureFile> install(std::shared_ptr<CaptureFile> file);
// The capture in progress, or nullptr.
std::shared_ptr<CaptureFile> current();

// The kind of project the next transfers are for; nothing when there is no project (a scan).
void setProjectKind(std::optional<NewProjectKind> kind);
// The comment naming it, empty when none is set.
std::string kindComment();

// The address a socket bound to any address sends from to reach `peer` (host order), as the
// system's routing chooses it; 0 when it cannot tell.
std::uint32_t localAddressTowards(std::uint32_t peer);

}  // namespace capture_tap

}  // namespace veltrane
