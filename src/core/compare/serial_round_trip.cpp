#include "core/compare/serial_round_trip.h"

#include "core/link/serial/serial_download.h"
#include "core/link/serial/serial_frame.h"
#include "core/link/serial/stored_configuration.h"

#include <algorithm>

namespace veltrane::compare {

namespace code = serial::code;

namespace {

serial::StoredConfiguration storedFrom(const serial::UploadBuffers& held) {
    serial::StoredConfiguration stored;
    stored.deviceNet = held.deviceNet;
    stored.profibus = held.profibus;
    stored.blocks = held.blocks;
    std::copy(held.commandCounts.begin(), held.commandCounts.end(), stored.commandCounts.begin());
    stored.commands = held.commands;
    stored.option = held.option.value_or(0);
    stored.configData = held.configData.value_or(std::vector<std::uint8_t>{});
    return stored;
}

// The stored configuration as the upload reads it: its forms and only what it asked for.
serial::UploadBuffers asUploaded(const serial::StoredConfiguration& stored, const serial::UploadContext& context,
                                 const serial::UploadBuffers& held) {
    serial::UploadBuffers read = held;
    read.deviceNet = stored.deviceNet;
    read.profibus = stored.profibus;
    if (!context.longProfibusReply)
        read.profibus[2] = 0;
    for (std::size_t k = 0; k < serial::kWireSubnets; ++k) {
        read.blocks[k] = stored.blocks[k];
        if (!context.longSubnetBlocks)
            std::fill(read.blocks[k].begin() + serial::kShortBlock, read.blocks[k].end(), 0);
        read.commandCounts[k] = stored.commandCounts[k];
    }
    read.commands = stored.commands;
    if (held.option)
        read.option = stored.option;
    if (held.configData)
        read.configData = stored.configData;
    return read;
}

}  // namespace

serial::UploadBuffers serialRoundTrip(const Project& project, const ProjectState& state,
                                      const serial::UploadBuffers& held) {
    const serial::UploadContext context = serial::UploadContext::of(state);
    serial::StoredConfiguration stored = storedFrom(held);
    serial::SerialDownload download(project, state);
    while (const serial::SerialStep* step = download.current()) {
        const std::optional<serial::Frame> frame = serial::Frame::decode(step->request);
        if (!frame)
            break;
        Bytes reply;
        if (frame->code == code::DeviceInfo) {
            reply = serial::Frame{code::DeviceInfo, Bytes(held.deviceInfo.begin(), held.deviceInfo.end())}.encode();
        } else {
            // Every subnet number the wire has: the download names only the gateway's own.
            serial::storeWrite(stored, *frame, serial::kWireSubnets);
            reply = serial::Frame{frame->code, {}}.encode();
        }
        if (download.onReply(reply).kind != serial::StepOutcome::Kind::Continue)
            break;
    }
    return asUploaded(stored, context, held);
}

}  // namespace veltrane::compare
