#pragma once
// The configuration the debug benchmarks give the simulated gateway: two subnets with four read
// commands each, 4 to 16 registers, as a small real configuration polls (and the most the plot
// follows at once). Written as the simulator's state file for 127.0.0.2.

#include "core/link/ethernet/configuration_image.h"
#include "core/model/project_defaults.h"
#include "sim/engine/gateway_state_file.h"

#include <string>

namespace veltrane::bench {

inline bool writeEightCommandState(const std::string& path) {
    Project project;
    ProjectState state;
    initializeNewProject(project, state);
    for (int s = 0; s < 2; ++s) {
        CONFIG& subnet = project.subnets[static_cast<std::size_t>(s)];
        subnet.nodes[0].address = "1";
        subnet.nodes[0].name = "Node-1";
        subnet.nodeCount = 1;
        for (int c = 0; c < 4; ++c) {
            INSTRUCTION& command = subnet.commands[static_cast<std::size_t>(c)];
            command.nodeIndex = 1;
            command.slaveAddress = "1";
            command.functionCode = "3";
            command.dataCount = std::to_string(4 * (c + 1));
            command.startAddress = std::to_string(100 * c);
            command.checkType = "CRC";
        }
        subnet.commandCount = 4;
    }
    sim::GatewayImages images;
    images["127.0.0.2"] = ethernet::buildConfigurationImage(project, state);
    return static_cast<bool>(sim::saveGatewayImages(path, images));
}

}  // namespace veltrane::bench
