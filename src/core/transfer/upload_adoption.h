#pragma once
// What a transfer leaves becomes the open project's only here, on the thread that owns the project:
// an upload after every exchange succeeded (a failed one never touches it), and the byte counts a
// download recomputed. The window and veltrane-cli both adopt through these.

#include "core/document/document.h"
#include "core/link/ethernet/configuration_image.h"
#include "core/link/serial/serial_upload.h"
#include "core/transfer/transfer_outcome.h"

#include <string>

namespace veltrane {

// A finished serial upload: a fresh, untitled and unmodified document holding the gateway's
// configuration over the defaults of the open project's device type and model switches, or, for an
// upload read as the gateway's own type, of a new project of that type. `origin` (the port) is where
// the caption says it came from.
void adoptSerialUpload(Document& document, const serial::SerialUpload& upload, std::string origin);

// A received configuration image, decoded into the open project, which becomes untitled (the next
// Save asks for a name; `origin` is the gateway's address) and unmodified; the tree is built again,
// expanded, and its first item selected.
void adoptEthernetUpload(Document& document, const ethernet::ConfigurationImage& image, std::string origin);

// The records a download left (the byte counts it recomputed) become the project's, as an undo
// step of their own, so that the edits before them stay undoable. ProjectModified is not set: the
// project file still holds what the user saved.
void keepDownloadedRecords(Document& document, const DownloadOutcome& outcome);

// The serial Download dialog's opening check on the open project: its recomputed byte counts are
// kept the same way. False after its report and the refusal were shown.
bool serialDownloadMayOpen(Document& document);

// What a round trip over each link cannot carry, for the user to read after an upload.
const std::string& serialUploadNotCarried();
const std::string& ethernetUploadNotCarried();

}  // namespace veltrane
