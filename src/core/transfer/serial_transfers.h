#pragma once
// The serial transfers as use-cases, each from its checks to its end: download (with its
// read-back), upload and compare, over a port the front end has opened (the window when its dialog
// opens, veltrane-cli before the first exchange). They run where the front end runs its exchanges,
// show refusals, failures and questions through the prompter, report progress through the
// observers and end in a typed outcome that the front end applies on its own thread.

#include "core/interaction/prompter.h"
#include "core/link/serial/serial_transfer.h"
#include "core/link/serial/serial_upload.h"
#include "core/link/transport/byte_stream.h"
#include "core/link/transport/clock.h"
#include "core/mapping/conflict_state.h"
#include "core/model/project_state.h"
#include "core/model/records.h"
#include "core/transfer/transfer_outcome.h"

#include <functional>
#include <memory>

namespace veltrane {

// The open line and how the user stops a transfer on it.
struct SerialLink {
    ByteStream& port;
    Clock& clock;
    std::function<bool()> cancelled;
};

// "Download": the refusals before any exchange and the conflict question, the download's frames
// and, with `verify`, the configuration read back over the same line and compared field by field.
// `progress` follows the download, `readBackProgress` the read-back. `conflicts` takes the verdict
// of the fresh conflict check.
DownloadOutcome runSerialDownload(const Project& project, const ProjectState& state, bool verify, SerialLink& link,
                                  serial::SerialTransferObserver& progress,
                                  serial::SerialTransferObserver& readBackProgress, Prompter& prompter,
                                  MappingConflictState& conflicts);

struct SerialUploadOutcome {
    // Holds what was read once it has finished; the caller adopts it with adoptSerialUpload.
    std::shared_ptr<serial::SerialUpload> upload;
    Status status;
    bool closePort = false;  // the gateway is of another type
    // Another serial type than the project's: the device type the gateway reported, for an offer to
    // read it into a new project of its own type.
    std::optional<std::int32_t> gatewayType;

    bool finished() const { return status.ok() && upload && upload->finished(); }
};

// "Upload": the gateway's configuration read into a SerialUpload; a failure is shown through the
// prompter, except a device type that does not match when `mismatchOffered` (the front end then
// offers to read the gateway as its own type).
SerialUploadOutcome runSerialUpload(const ProjectState& state, serial::SerialUpload::Base base, SerialLink& link,
                                    serial::SerialTransferObserver& progress, Prompter& prompter,
                                    bool mismatchOffered = false);

// Compare with Gateway: the configuration read and set against what a download of the project would
// leave in the gateway. A failed read is shown through the prompter. `information`, when given,
// takes what the gateway holds of its own (its device information), which is never a difference.
Result<std::vector<ProjectDifference>> compareOverSerial(const Project& project, const ProjectState& state,
                                                         SerialLink& link, serial::SerialTransferObserver& progress,
                                                         Prompter& prompter,
                                                         std::vector<std::string>* information = nullptr);

}  // namespace veltrane
