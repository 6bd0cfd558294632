#include "core/compare/gateway_comparison.h"
#include "core/strings/strings.h"

#include "core/common/hex.h"
#include "core/compare/ethernet_image_fields.h"
#include "core/compare/serial_round_trip.h"
#include "core/compare/serial_upload_fields.h"
#include "core/document/document.h"
#include "core/interaction/prompter.h"
#include "core/transfer/download_checks.h"
#include "core/transfer/upload_adoption.h"
#include "core/link/serial/upload_decode.h"

#include <functional>

namespace veltrane {

namespace {

// A copy of the project in a document of its own, changed by one adoption.
class AdoptedCopy {
public:
    AdoptedCopy(const Project& project, const ProjectState& state, const std::function<void(Document&)>& adopt)
        : m_document(m_prompter) {
        m_document.project() = project;
        m_document.state() = state;
        adopt(m_document);
    }
    ProjectSide side() const { return {m_document.project(), m_document.state()}; }

private:
    ScriptedPrompter m_prompter;
    Document m_document;
};

}  // namespace

std::vector<ProjectDifference> compareWithEthernetGateway(const Project& project, const ProjectState& state,
                                                          const ethernet::ConfigurationImage& uploaded) {
    // The image a download would write, after the download's own preparation of the records.
    Project sent = project;
    ScriptedPrompter silent;
    prepareEthernetDownload(sent, silent);
    const ethernet::ConfigurationImage written = ethernet::buildConfigurationImage(sent, state);
    const AdoptedCopy file(project, state, [&](Document& d) { adoptEthernetUpload(d, written, {}); });
    const AdoptedCopy gateway(project, state, [&](Document& d) { adoptEthernetUpload(d, uploaded, {}); });
    std::vector<ProjectDifference> differences = diffProjects(file.side(), gateway.side());

    const SideDecoder decode = [&](ByteView bytes) {
        DecodedSide side{project, state};
        ethernet::decodeConfigurationImage(ethernet::ConfigurationImage::fromReceived(bytes), side.first, side.second);
        return side;
    };
    const std::vector<ProjectDifference> raw =
        rawDifferences(ethernet::imageFields(written, sent, state), written.bytes(), uploaded.bytes(), decode,
                       file.side());
    differences.insert(differences.end(), raw.begin(), raw.end());
    return differences;
}

std::vector<ProjectDifference> compareWithSerialGateway(const Project& project, const ProjectState& state,
                                                        const serial::SerialUpload& upload) {
    const serial::SerialUpload written(state, compare::serialRoundTrip(project, state, upload.buffers()));
    const AdoptedCopy file(project, state, [&](Document& d) { adoptSerialUpload(d, written, {}); });
    const AdoptedCopy gateway(project, state, [&](Document& d) { adoptSerialUpload(d, upload, {}); });
    std::vector<ProjectDifference> differences = diffProjects(file.side(), gateway.side());

    const serial::UploadBuffers& held = upload.buffers();
    const SideDecoder decode = [&](ByteView bytes) {
        DecodedSide side{project, state};
        serial::applyUpload(serial::uploadFromFlat(bytes, held), side.first, side.second);
        return side;
    };
    const std::vector<ProjectDifference> raw =
        rawDifferences(serial::uploadFields(written.buffers(), held, state), serial::flatUpload(written.buffers()),
                       serial::flatUpload(held), decode, file.side());
    differences.insert(differences.end(), raw.begin(), raw.end());
    return differences;
}

std::vector<std::string> serialGatewayInformation(const serial::SerialUpload& upload) {
    const auto& info = upload.buffers().deviceInfo;
    return {
        format(Str::GatewayInfoDeviceCode, {std::to_string(info[0])}),
        format(Str::GatewayInfoFirmware, {std::to_string(info[1]), std::to_string(info[2])}),
        format(Str::GatewayInfoBytes, {hexBytesText(ByteView(info).subspan(3), " ")}),
    };
}

}  // namespace veltrane
