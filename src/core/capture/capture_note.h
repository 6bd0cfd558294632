#pragma once
// The texts a capture carries beside the bytes, for a reader that decodes them: the kind of project
// a transfer was made for (device type and model switches decide how an image or a frame reads, and
// are not on the wire), as a packet comment, and what a serial port was opened for, as its
// interface's description.
//
//   packet comment:  "veltrane-kind: device-type=4 switches=singleSubnetModel,extendedFrameModel"
//   interface:       "veltrane configuration line 19200 8N1" or "veltrane debug line 115200 8N1";
//                    the simulator's side says "gateway" in place of "veltrane", so a reader knows
//                    that what it wrote are replies and reports

#include "core/link/serial_line_settings.h"
#include "core/model/project_kind.h"

#include <optional>
#include <string>

namespace veltrane::capture {

enum class SerialRole { Configuration, Debug };
enum class SerialSide { Tool, Gateway };

std::string kindNote(const NewProjectKind& kind);
// The kind a note names; nothing when the text is no kind note.
std::optional<NewProjectKind> parseKindNote(const std::string& text);

std::string serialInterfaceDescription(SerialRole role, const SerialLineSettings& settings,
                                      SerialSide side = SerialSide::Tool);

}  // namespace veltrane::capture
