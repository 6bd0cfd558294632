#pragma once
// What sets the device types apart: one row per type, read wherever the tool talks to a gateway of
// that type or picks a default for it. A new kind of gateway is one new row. Types outside the
// table get a row of their own that sends, reads and shows nothing type-specific.

#include "core/model/project_state.h"

#include <cstdint>
#include <optional>

namespace veltrane {

// The string table's ids (core/strings/strings.h); declared here alone, as this header reaches Qt
// headers that moc reads, and moc cannot read the table.
enum class Str : std::uint16_t;
enum class SubnetProtocol; // core/model/subnet_protocol.h

// How the debug monitor reaches a gateway.
enum class DebugTransport {
    None,     // the project's gateway offers no debug link: no columns, nothing received
    Ethernet, // UDP datagrams with the 8-byte message header
    Serial,   // raw bytes on the serial port, no header
};

// How a serial download configures the subnets and an upload reads them back.
enum class SubnetProcedure {
    None,
    Single,      // subnet 0: parameters, then the commands of a Modbus master
    FourSubnets, // subnets 0 to 3 in turn
};

// The fieldbus parameters a serial download writes and an upload reads back.
enum class FieldbusFrame {
    None,
    DeviceNet,
    ProfibusShort, // input and output size
    ProfibusLong,  // and the valid data length switch; its reply is read in the long form too
};

// Which link configures the gateway: Download, Upload, Compare and the connection dialogs follow it.
enum class LinkKind {
    Serial,
    Ethernet,
};

// The top items of the editor's tree.
enum class TreeLayout {
    None,               // the tree keeps what it holds
    FieldbusAndSubnet,  // the fieldbus item and one subnet
    FourSubnets,        // subnets 1 to 4, no fieldbus item
    EthernetAndSubnets, // the Ethernet item and subnets 1 and 2 (subnet 1 alone with one subnet)
};

// Which rows the fieldbus item shows and how they are edited.
enum class FieldbusLayout {
    None,
    DeviceNet,
    Profibus,           // sizes, then the rows the model switches add
    ProfibusFilter,     // as Profibus, with the filter gateway's own editing and help
    ProfibusSlave,      // the hardware-configured sizes
    ProfibusUserConfig, // the hardware-configured sizes and the valid data length
    Ethernet,           // the IP settings
};

// Which rows a subnet item shows and how they are edited.
enum class SubnetLayout {
    Modbus,             // the Modbus rows alone
    ProfibusFilter,     // the serial interface rows and the command status
    ProfibusSlave,      // a Modbus slave with fixed data bits
    ProfibusUserConfig, // a user-configured serial port
    Ethernet,           // the frame delimiter rows, no serial interface rows
};

// The protocols a subnet's protocol row offers besides Modbus master.
enum class ProtocolChoices {
    MasterOnly,
    MasterOrUserConfig,
    MasterSlaveOrUserConfig,
    MasterOrCustom,
};

// The gateway buffers a command's mapping address may lie in.
enum class MappingBuffers {
    None,
    DeviceNet,
    Profibus, // sized by the model switches
    FourSubnets,
    Ethernet, // a command must also end inside them
};

// The largest number of data a command of several registers or bits may have, and the message
// shown above the limit, if any.
struct DataLimits {
    std::int32_t registers;
    std::int32_t bits;
    std::optional<Str> registerMessage{};
    std::optional<Str> bitMessage{};
};

// The texts of the three step lines of a transfer.
struct StepCaptionIds {
    Str fieldbus;
    Str parameters;
    Str commands;
};

struct DeviceProfile {
    std::int32_t deviceType = -1; // -1: the row of every type outside the table
    std::optional<Str> name{};    // "DeviceNet gateway, one subnet" and the like
    LinkKind link = LinkKind::Serial;

    // The editor.
    TreeLayout tree = TreeLayout::None;
    FieldbusLayout fieldbusLayout = FieldbusLayout::None;
    SubnetLayout subnetLayout = SubnetLayout::Modbus;
    ProtocolChoices protocolChoices = ProtocolChoices::MasterOnly;
    bool protocolEditable = false; // the first subnet's protocol may be changed
    std::optional<DataLimits> dataLimits{};
    MappingBuffers buffers = MappingBuffers::None;
    bool calculatesMapping = true;   // Calculate Mapping is offered
    bool declaresBufferSizes = true; // the fieldbus item declares input and output sizes a command must fit

    // A new project.
    std::optional<Str> fieldbusType{}; // the fieldbus it names; none: the defaults' DeviceNet
    const char* bufferSize = "8";      // its input and output sizes
    std::optional<SubnetProtocol> firstSubnetProtocol{}; // none: Modbus master

    // The links.
    SubnetProcedure subnets = SubnetProcedure::None;
    FieldbusFrame fieldbus = FieldbusFrame::None; // also which fieldbus values an upload decodes
    bool longSubnetFrame = false;                 // the 22-byte subnet block instead of the 13-byte one
    bool profibusSizesMatch = false;              // a download refuses differing input and output sizes
    bool dataFilter = false;                      // a command's last byte is a data filter, not a byte swap
    // The step lines of a single-subnet transfer, for the device code the gateway reports;
    // none: the lines stay empty. A four-subnet transfer names its subnet lines instead.
    std::optional<StepCaptionIds> downloadSteps{};
    std::optional<StepCaptionIds> uploadSteps{};
    // What an upload names the fieldbus; none: it is left as the defaults have it.
    std::optional<Str> uploadedFieldbusType{};
    int baudIndex = 6;             // the serial port choice's baud rate for the type
    bool firstBaudDefault = false; // whether the first-made dialog also sets it
    DebugTransport debugTransport = DebugTransport::None;
    int commandsPerPackage = 6; // command records in one upload package
    // A hardware-sized gateway reports this row's code over the serial link and is configured as a
    // gateway of the type given; only hardware-sized projects take that code there, and the
    // type's own projects read no subnet parameters from it.
    std::optional<std::int32_t> hardwareSizedAs{};
};

// The row of a device type; the unknown row for a type outside the table.
const DeviceProfile& deviceProfile(std::int32_t deviceType);
// The row of the device code a gateway reports in its device information reply (type + 1).
const DeviceProfile& deviceProfileForCode(int deviceCode);

// The PROFIBUS item whose sizes, configuration data and status rows the model switches change.
bool isProfibusLayout(FieldbusLayout layout);

// The rows combined with the model switches.

// An EtherNet/IP gateway with a single subnet: one subnet item, user configuration on offer.
bool isSingleSubnetGateway(const ProjectState& state);

// The long subnet parameter frame (and reading it back in the long form).
bool usesLongSubnetFrame(const ProjectState& state);
// Reading the PROFIBUS parameters back in the long form; the download sends it only for the
// types whose row writes the long frame.
bool readsLongProfibusReply(const ProjectState& state);
// The fieldbus frame a download writes: none for hardware-sized projects, whose upload still reads
// the row's frame back.
FieldbusFrame fieldbusFrameWritten(const ProjectState& state);
// A download refuses differing PROFIBUS input and output sizes.
bool profibusSizesMustMatch(const ProjectState& state);
// Whether a command's last byte is read as a data filter.
bool usesDataFilter(const ProjectState& state);
// The device code a download goes on with: the type's own, or a hardware-sized gateway's for a
// hardware-sized project of any type.
bool downloadTakesDeviceCode(const ProjectState& state, int deviceCode);
// Whether an upload's device information reply with this code is well formed at all.
bool uploadTakesDeviceCode(int deviceCode, bool hardwareSizedModel);

} // namespace veltrane
