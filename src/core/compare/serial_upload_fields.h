#pragma once
// What a serial upload gathers, as one run of bytes with the fields of the frame tables, for the
// byte-for-byte comparison of what a download wrote with what the gateway returns. The device
// information is the gateway's own and is not among them.

#include "core/compare/raw_field.h"
#include "core/link/serial/reply_checks.h"

#include <vector>

namespace veltrane::serial {

// The fieldbus parameters, subnet blocks, command counts (16 bits) and records, and the option byte
// and configuration data (each after a byte telling whether it was read), big-endian.
Bytes flatUpload(const UploadBuffers& buffers);
// The other way; the device information is taken from `info`.
UploadBuffers uploadFromFlat(ByteView flat, const UploadBuffers& info);

// The fields of the flat form. Each subnet block is laid out by the protocol `written` holds; the
// command records are those below either side's command count.
std::vector<RawField> uploadFields(const UploadBuffers& written, const UploadBuffers& stored,
                                   const ProjectState& state);

}  // namespace veltrane::serial
