#pragma once
// The open project against what a gateway holds. Both sides go through the link: the project as a
// download of it would leave the gateway, read back the way an upload reads, and the gateway's
// upload, each adopted onto a copy of the project. So only what the link carries can differ, in
// the form the gateway holds it, and items and rows are named as the project shows them.
// Equal means byte for byte: after the differences of the decoded projects comes one entry for
// each field that differs as stored where decoding hides it (a code the decoder takes for a
// default, a byte it does not read), shown decoded where the tables give it a meaning, else as
// "code N" or as its bytes. Only what the download writes is compared.

#include "core/compare/project_diff.h"
#include "core/link/ethernet/configuration_image.h"
#include "core/link/serial/serial_upload.h"

#include <string>
#include <vector>

namespace veltrane {

std::vector<ProjectDifference> compareWithEthernetGateway(const Project& project, const ProjectState& state,
                                                          const ethernet::ConfigurationImage& uploaded);

// `upload` has finished.
std::vector<ProjectDifference> compareWithSerialGateway(const Project& project, const ProjectState& state,
                                                        const serial::SerialUpload& upload);

// What a finished serial upload tells about the gateway itself (its device code, firmware and the
// further device information bytes): for the reader, never a difference.
std::vector<std::string> serialGatewayInformation(const serial::SerialUpload& upload);

}  // namespace veltrane
