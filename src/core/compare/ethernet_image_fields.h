#pragma once
// The fields of a configuration image as its tables name them, for the byte-for-byte comparison of
// what a download wrote with what the gateway returns. The header is left out: a download's image
// starts with one command code and the gateway's reply with another.

#include "core/compare/raw_field.h"
#include "core/link/ethernet/configuration_image.h"

#include <vector>

namespace veltrane::ethernet {

// Every body field of `written`, the image built from `sent` (whose protocols decide each protocol
// block's layout and whose command counts which command records are named). The records past the
// count are one zero field each.
std::vector<RawField> imageFields(const ConfigurationImage& written, const Project& sent, const ProjectState& state);

}  // namespace veltrane::ethernet
