-- Veltrane gateway protocols for Wireshark (4.0 or later, Lua 5.2).
--
-- Decodes what veltrane, veltrane-cli and veltrane-gwsim exchange with a gateway:
--   UDP 18801  discovery request and reply
--   TCP 18801  configuration: read (5), write (6) and restart (10), the configuration image
--   UDP 18802  debug monitor: start, stop, acknowledge, write, report
--   USER0      serial configuration frames and serial debug messages, as their captures record
--              them (one interface per port, direction in the packet flags)
-- The tool's local port 10002 serves discovery and debug alike; the gateway's port tells them apart.
--
-- Device type and model switches decide how some bytes read and are not on the wire: captures
-- carry them as a packet comment "veltrane-kind: device-type=N switches=a,b" on the first packet
-- of each transfer. The preferences serve captures without one, and move the ports (the
-- simulator's test ports, for one).

local veltrane = Proto("veltrane", "Veltrane gateway protocols")

----------------------------------------------------------------------------------------------------
-- Preferences

veltrane.prefs.config_port = Pref.uint("Gateway discovery and configuration port", 18801,
    "UDP discovery and TCP configuration port of the gateway")
veltrane.prefs.debug_port = Pref.uint("Gateway debug port", 18802, "UDP port of the gateway's debug reports")
veltrane.prefs.tool_port = Pref.uint("Tool's local port", 10002, "UDP port the tool scans and monitors from")
veltrane.prefs.single_subnet = Pref.bool("Single-subnet model (without a kind comment)", false,
    "Reads image bytes 018-01F as configuration mode and data instead of DNS servers")

----------------------------------------------------------------------------------------------------
-- Value names

local model_names = { [30102] = "PLD-772XQ" }
local remote_names = { [1] = "Allows remote configuration" }
local cfg_codes = { [5] = "Read configuration", [6] = "Write configuration", [10] = "Restart" }
local ip_assign_names = { [0] = "Manually Assign", [1] = "DHCP", [2] = "BOOTP" }
local parity_names = { [0] = "None", [1] = "Odd", [2] = "Even", [3] = "Mark", [4] = "Space" }
local protocol_slot_names = { [0] = "Modbus Master", [3] = "User Config" }
local output_mode_names = { [1] = "Cycle", [2] = "Forbidden", [3] = "Change of Value", [4] = "Output Pulse" }
local frame_type_names = { [0] = "Time Interval between Characters", [1] = "Frame Length", [2] = "Delimiter" }
local scan_names = { [0] = "Fast Scan", [1] = "Slow Scan" }
local swap_names = { [0] = "No Swap / Word", [1] = "Two Bytes Swap / Hi Byte", [2] = "Four Bytes Swap / Low Byte" }
local dbg_kinds = { [0] = "start", [1] = "stop", [2] = "acknowledge", [3] = "write", [4] = "report" }
local dbg_status = { [0] = "Responding correctly", [1] = "Abnormal response", [2] = "Response Error",
    [3] = "Response Timeout", [255] = "Idle" }
local direction_names = { [1] = "to the gateway", [2] = "from the gateway" }
local serial_codes = {
    [0x01] = "Device information", [0x03] = "Write subnet parameters", [0x04] = "Read subnet parameters",
    [0x10] = "Add command", [0x14] = "Clear commands", [0x15] = "Read command count",
    [0x16] = "Read command package", [0x21] = "Write DeviceNet parameters", [0x22] = "Read DeviceNet parameters",
    [0x30] = "Write PROFIBUS parameters", [0x31] = "Read PROFIBUS parameters", [0x32] = "Write option byte",
    [0x33] = "Read option byte", [0x34] = "Write PROFIBUS configuration data",
    [0x35] = "Read PROFIBUS configuration data",
}
local serial_protocol_names = { [0] = "Modbus Master", [1] = "Modbus Slave", [2] = "Custom protocol", [3] = "User Config" }
local serial_baud_names = { [0] = "300", [1] = "600", [2] = "1200", [3] = "2400", [4] = "9600", [5] = "19200",
    [6] = "38400", [7] = "57600", [8] = "115200" }
local serial_data_bits_names = { [0] = "8", [1] = "7" }
local serial_stop_bits_names = { [0] = "1", [1] = "2" }
local serial_mode_names = { [0] = "RTU", [1] = "ASCII" }

----------------------------------------------------------------------------------------------------
-- Fields

local F = {}
local function field(list, key, f) list[#list + 1] = f; F[key] = f end
local fields = {}

-- discovery
field(fields, "disc_code", ProtoField.uint32("veltrane.disc.code", "Command code", base.DEC))
field(fields, "disc_length", ProtoField.uint32("veltrane.disc.length", "Body length", base.DEC))
field(fields, "disc_model", ProtoField.uint32("veltrane.disc.model", "Model", base.DEC))
field(fields, "disc_model_name", ProtoField.string("veltrane.disc.model_name", "Model name"))
field(fields, "disc_firmware", ProtoField.string("veltrane.disc.firmware", "Firmware version"))
field(fields, "disc_mac", ProtoField.ether("veltrane.disc.mac", "MAC address"))
field(fields, "disc_ip", ProtoField.ipv4("veltrane.disc.ip", "IP address"))
field(fields, "disc_remote", ProtoField.uint32("veltrane.disc.remote", "Remote configuration", base.DEC, remote_names))

-- configuration exchange and image
field(fields, "cfg_code", ProtoField.uint32("veltrane.cfg.code", "Command code", base.DEC, cfg_codes))
field(fields, "cfg_length", ProtoField.uint32("veltrane.cfg.length", "Body length", base.DEC))
field(fields, "cfg_restart_key", ProtoField.string("veltrane.cfg.restart_key", "Restart key"))
field(fields, "cfg_reply", ProtoField.bytes("veltrane.cfg.reply_data", "Reply data"))
field(fields, "cfg_ip_assign", ProtoField.uint32("veltrane.cfg.ip_assign", "IP assignment", base.DEC, ip_assign_names))
field(fields, "cfg_ip", ProtoField.ipv4("veltrane.cfg.ip", "IP address"))
field(fields, "cfg_mask", ProtoField.ipv4("veltrane.cfg.mask", "Subnet mask"))
field(fields, "cfg_gateway", ProtoField.ipv4("veltrane.cfg.gateway", "Default gateway"))
field(fields, "cfg_dns1", ProtoField.ipv4("veltrane.cfg.dns1", "DNS server 1"))
field(fields, "cfg_dns2", ProtoField.ipv4("veltrane.cfg.dns2", "DNS server 2"))
field(fields, "cfg_config_mode", ProtoField.uint32("veltrane.cfg.config_mode", "Configuration mode", base.DEC))
field(fields, "cfg_config_data", ProtoField.uint32("veltrane.cfg.config_data", "Configuration data", base.DEC))
field(fields, "cfg_subnet", ProtoField.uint8("veltrane.cfg.subnet", "Subnet", base.DEC))
field(fields, "cfg_baud", ProtoField.uint32("veltrane.cfg.subnet.baud", "Baud rate", base.DEC))
field(fields, "cfg_data_bits", ProtoField.uint8("veltrane.cfg.subnet.data_bits", "Data bits", base.DEC))
field(fields, "cfg_parity", ProtoField.uint8("veltrane.cfg.subnet.parity", "Parity", base.DEC, parity_names))
field(fields, "cfg_stop_bits", ProtoField.uint8("veltrane.cfg.subnet.stop_bits", "Stop bits", base.DEC))
field(fields, "cfg_protocol", ProtoField.uint32("veltrane.cfg.subnet.protocol", "Protocol", base.DEC, protocol_slot_names))
field(fields, "cfg_response_timeout", ProtoField.uint32("veltrane.cfg.subnet.response_timeout", "Response timeout (ms)", base.DEC))
field(fields, "cfg_poll_delay", ProtoField.uint32("veltrane.cfg.subnet.poll_delay", "Poll delay (ms)", base.DEC))
field(fields, "cfg_output_mode", ProtoField.uint32("veltrane.cfg.subnet.output_mode", "Output mode", base.DEC, output_mode_names))
field(fields, "cfg_scan_rate", ProtoField.uint32("veltrane.cfg.subnet.scan_rate", "Scan rate", base.DEC))
field(fields, "cfg_command_count", ProtoField.int32("veltrane.cfg.subnet.command_count", "Command count", base.DEC))
field(fields, "cfg_frame_type", ProtoField.uint32("veltrane.cfg.subnet.frame_type", "Frame type", base.DEC, frame_type_names))
field(fields, "cfg_char_interval", ProtoField.uint32("veltrane.cfg.subnet.char_interval", "Character interval", base.DEC))
field(fields, "cfg_frame_length", ProtoField.uint32("veltrane.cfg.subnet.frame_length", "Frame length", base.DEC))
field(fields, "cfg_start_delimiter", ProtoField.uint8("veltrane.cfg.subnet.start_delimiter", "Start delimiter", base.DEC))
field(fields, "cfg_end_delimiter", ProtoField.uint8("veltrane.cfg.subnet.end_delimiter", "End delimiter", base.DEC))
field(fields, "cfg_auto_send", ProtoField.uint32("veltrane.cfg.subnet.auto_send", "Auto send", base.DEC))
field(fields, "cfg_auto_send_period", ProtoField.uint32("veltrane.cfg.subnet.auto_send_period", "Auto send period", base.DEC))
field(fields, "cfg_crc_check", ProtoField.uint32("veltrane.cfg.subnet.crc_check", "CRC check", base.DEC))
field(fields, "cfg_cmd_slot", ProtoField.uint8("veltrane.cfg.cmd.slot", "Command slot", base.DEC))
field(fields, "cfg_cmd_slave", ProtoField.uint8("veltrane.cfg.cmd.slave", "Slave address", base.DEC))
field(fields, "cfg_cmd_function", ProtoField.uint8("veltrane.cfg.cmd.function", "Function code", base.DEC))
field(fields, "cfg_cmd_start", ProtoField.uint16("veltrane.cfg.cmd.start", "Starting address", base.DEC))
field(fields, "cfg_cmd_count", ProtoField.uint16("veltrane.cfg.cmd.count", "Number of data", base.DEC))
field(fields, "cfg_cmd_mapping", ProtoField.uint16("veltrane.cfg.cmd.mapping", "Mapping address", base.HEX))
field(fields, "cfg_cmd_bit", ProtoField.uint8("veltrane.cfg.cmd.bit", "Mapping bit", base.DEC))
field(fields, "cfg_cmd_scan", ProtoField.uint8("veltrane.cfg.cmd.scan", "Scan type", base.DEC, scan_names))
field(fields, "cfg_cmd_swap", ProtoField.uint8("veltrane.cfg.cmd.swap", "Filter / swap", base.DEC, swap_names))

-- debug
field(fields, "dbg_kind", ProtoField.uint8("veltrane.dbg.kind", "Kind", base.DEC, dbg_kinds))
field(fields, "dbg_code", ProtoField.uint32("veltrane.dbg.code", "Command code", base.HEX))
field(fields, "dbg_length", ProtoField.uint32("veltrane.dbg.length", "Body length", base.DEC))
field(fields, "dbg_subnet", ProtoField.uint8("veltrane.dbg.subnet", "Subnet index", base.DEC))
field(fields, "dbg_status", ProtoField.uint8("veltrane.dbg.status", "Status", base.DEC, dbg_status))
field(fields, "dbg_slave", ProtoField.uint8("veltrane.dbg.slave", "Slave address", base.DEC))
field(fields, "dbg_start", ProtoField.uint16("veltrane.dbg.start", "Starting address", base.DEC))
field(fields, "dbg_count", ProtoField.uint16("veltrane.dbg.count", "Data count", base.DEC))
field(fields, "dbg_exception", ProtoField.uint8("veltrane.dbg.exception", "Exception code", base.DEC))
field(fields, "dbg_data", ProtoField.bytes("veltrane.dbg.data", "Data", base.SPACE))
field(fields, "dbg_address", ProtoField.uint16("veltrane.dbg.address", "Buffer address", base.HEX))

-- serial
field(fields, "ser_frame", ProtoField.bytes("veltrane.serial.frame", "Frame", base.SPACE))
field(fields, "ser_direction", ProtoField.uint8("veltrane.serial.direction", "Direction", base.DEC, direction_names))
field(fields, "ser_code", ProtoField.uint8("veltrane.serial.code", "Code", base.HEX))
field(fields, "ser_negative", ProtoField.bool("veltrane.serial.negative", "Negative reply"))
field(fields, "ser_length", ProtoField.uint8("veltrane.serial.length", "Data length", base.DEC))
field(fields, "ser_checksum", ProtoField.uint8("veltrane.serial.checksum", "Checksum", base.HEX))
field(fields, "ser_checksum_ok", ProtoField.bool("veltrane.serial.checksum_ok", "Checksum correct"))
field(fields, "ser_errors", ProtoField.bytes("veltrane.serial.errors", "Error bytes", base.SPACE))
field(fields, "ser_subnet", ProtoField.uint8("veltrane.serial.subnet", "Subnet number", base.DEC))
field(fields, "ser_position", ProtoField.uint8("veltrane.serial.position", "Command position", base.DEC))
field(fields, "ser_package", ProtoField.uint8("veltrane.serial.package", "Package number", base.DEC))
field(fields, "ser_command_count", ProtoField.uint16("veltrane.serial.command_count", "Command count", base.DEC))
field(fields, "ser_device_code", ProtoField.uint8("veltrane.serial.device_code", "Device code", base.DEC))
field(fields, "ser_firmware", ProtoField.uint16("veltrane.serial.firmware", "Firmware version (10 x major + minor)", base.DEC))
field(fields, "ser_clear_key", ProtoField.uint16("veltrane.serial.clear_key", "Clear key", base.HEX))
field(fields, "ser_dn_address", ProtoField.uint8("veltrane.serial.devicenet.address", "DeviceNet address", base.DEC))
field(fields, "ser_dn_baud", ProtoField.uint8("veltrane.serial.devicenet.baud", "DeviceNet baud rate code", base.DEC))
field(fields, "ser_input_size", ProtoField.uint8("veltrane.serial.input_size", "Input size code", base.DEC))
field(fields, "ser_output_size", ProtoField.uint8("veltrane.serial.output_size", "Output size code", base.DEC))
field(fields, "ser_valid_length", ProtoField.uint8("veltrane.serial.valid_data_length", "Valid data length", base.DEC))
field(fields, "ser_option", ProtoField.uint8("veltrane.serial.option", "Option byte", base.DEC))
field(fields, "ser_config_count", ProtoField.uint8("veltrane.serial.config_count", "Configuration data count", base.DEC))
field(fields, "ser_config_data", ProtoField.bytes("veltrane.serial.config_data", "Configuration data", base.SPACE))
field(fields, "ser_protocol", ProtoField.uint8("veltrane.serial.subnet.protocol", "Protocol", base.DEC, serial_protocol_names))
field(fields, "ser_baud", ProtoField.uint8("veltrane.serial.subnet.baud", "Baud rate code", base.DEC, serial_baud_names))
field(fields, "ser_data_bits", ProtoField.uint8("veltrane.serial.subnet.data_bits", "Data bits code", base.DEC, serial_data_bits_names))
field(fields, "ser_parity", ProtoField.uint8("veltrane.serial.subnet.parity", "Parity code", base.DEC, parity_names))
field(fields, "ser_stop_bits", ProtoField.uint8("veltrane.serial.subnet.stop_bits", "Stop bits code", base.DEC, serial_stop_bits_names))
field(fields, "ser_slave_mode_address", ProtoField.uint8("veltrane.serial.subnet.slave_address", "Slave mode address", base.DEC))
field(fields, "ser_mode", ProtoField.uint8("veltrane.serial.subnet.transmission_mode", "Transmission mode", base.DEC, serial_mode_names))
field(fields, "ser_response_timeout", ProtoField.uint16("veltrane.serial.subnet.response_timeout", "Response timeout (ms)", base.DEC))
field(fields, "ser_poll_delay", ProtoField.uint8("veltrane.serial.subnet.poll_delay", "Poll delay (x 10 ms)", base.DEC))
field(fields, "ser_output_mode", ProtoField.uint8("veltrane.serial.subnet.output_mode", "Output mode", base.DEC, output_mode_names))
field(fields, "ser_output_pulse", ProtoField.uint8("veltrane.serial.subnet.output_pulse", "Output pulse (x 10 ms)", base.DEC))
field(fields, "ser_scan_rate", ProtoField.uint8("veltrane.serial.subnet.scan_rate", "Scan rate", base.DEC))
field(fields, "ser_extra", ProtoField.uint8("veltrane.serial.subnet.frame_type_or_status", "Frame type / command status", base.DEC))
field(fields, "ser_char_interval", ProtoField.uint16("veltrane.serial.subnet.char_interval", "Character interval", base.DEC))
field(fields, "ser_frame_length", ProtoField.uint8("veltrane.serial.subnet.frame_length", "Frame length", base.DEC))
field(fields, "ser_auto_send", ProtoField.uint8("veltrane.serial.subnet.auto_send", "Auto send", base.DEC))
field(fields, "ser_auto_send_period", ProtoField.uint16("veltrane.serial.subnet.auto_send_period", "Auto send period", base.DEC))
field(fields, "ser_crc_check", ProtoField.uint8("veltrane.serial.subnet.crc_check", "CRC check", base.DEC))
field(fields, "ser_comm_interface", ProtoField.uint8("veltrane.serial.subnet.comm_interface", "RS232 interface", base.DEC))
field(fields, "ser_cmd_slave", ProtoField.uint8("veltrane.serial.cmd.slave", "Slave address", base.DEC))
field(fields, "ser_cmd_function", ProtoField.uint8("veltrane.serial.cmd.function", "Function code", base.DEC))
field(fields, "ser_cmd_start", ProtoField.uint16("veltrane.serial.cmd.start", "Starting address", base.DEC))
field(fields, "ser_cmd_count", ProtoField.uint16("veltrane.serial.cmd.count", "Number of data", base.DEC))
field(fields, "ser_cmd_mapping", ProtoField.uint16("veltrane.serial.cmd.mapping", "Mapping address", base.HEX))
field(fields, "ser_cmd_bit", ProtoField.uint8("veltrane.serial.cmd.bit", "Mapping bit", base.DEC))
field(fields, "ser_cmd_scan", ProtoField.uint8("veltrane.serial.cmd.scan", "Scan type", base.DEC, scan_names))
field(fields, "ser_cmd_swap", ProtoField.uint8("veltrane.serial.cmd.swap", "Filter / swap", base.DEC, swap_names))
field(fields, "ser_unframed", ProtoField.bytes("veltrane.serial.unframed", "Bytes outside any frame", base.SPACE))

veltrane.fields = fields

local ef_malformed = ProtoExpert.new("veltrane.malformed", "Malformed or truncated message",
    expert.group.MALFORMED, expert.severity.ERROR)
local ef_checksum = ProtoExpert.new("veltrane.serial.bad_checksum", "Wrong checksum",
    expert.group.CHECKSUM, expert.severity.WARN)
local ef_no_kind = ProtoExpert.new("veltrane.kind_assumed", "No kind comment in the capture: the preferences decide",
    expert.group.ASSUMPTION, expert.severity.NOTE)
veltrane.experts = { ef_malformed, ef_checksum, ef_no_kind }

local f_comment = Field.new("frame.comment")
local f_direction = Field.new("frame.packet_flags_direction")
local f_if_description = Field.new("frame.interface_description")

----------------------------------------------------------------------------------------------------
-- The project kind: from the latest kind comment seen in packet order, remembered per packet so a
-- second pass (or a click in the GUI) reads the same.

local kind_of_packet = {}
local current_kind = nil

local function parse_kind(text)
    local device, switches = string.match(text, "^veltrane%-kind: device%-type=(%-?%d+) switches=([%w,]*)")
    if not device then return nil end
    local kind = { device_type = tonumber(device), switches = {} }
    for name in string.gmatch(switches, "[^,]+") do kind.switches[name] = true end
    return kind
end

local function kind_for(pinfo)
    if not pinfo.visited then
        for _, comment in ipairs({ f_comment() }) do
            local kind = parse_kind(tostring(comment.value))
            if kind then current_kind = kind end
        end
        kind_of_packet[pinfo.number] = current_kind
    end
    return kind_of_packet[pinfo.number]
end

local function single_subnet(pinfo, tree)
    local kind = kind_for(pinfo)
    if kind then return kind.switches["singleSubnetModel"] == true end
    tree:add_proto_expert_info(ef_no_kind)
    return veltrane.prefs.single_subnet
end

local function malformed(tree, why)
    tree:add_proto_expert_info(ef_malformed, why)
end

local function ipv4_text(tvb) return tostring(tvb:ipv4()) end

----------------------------------------------------------------------------------------------------
-- Discovery (UDP, gateway port 18801)

local function dissect_discovery(tvb, pinfo, tree, to_gateway)
    local t = tree:add(veltrane, tvb(), "Veltrane discovery " .. (to_gateway and "request" or "reply"))
    if to_gateway then
        pinfo.cols.info = "Discovery request"
        if tvb:len() < 8 then return malformed(t, "request shorter than 8 bytes") end
        t:add(F.disc_code, tvb(0, 4))
        t:add(F.disc_length, tvb(4, 4))
        return
    end
    pinfo.cols.info = "Discovery reply"
    if tvb:len() < 68 then return malformed(t, "reply shorter than 68 bytes") end
    t:add(F.disc_code, tvb(0, 4))
    t:add(F.disc_length, tvb(4, 4))
    local model = tvb(8, 4):uint()
    t:add(F.disc_model, tvb(8, 4)):append_text(" (" .. (model_names[model] or "VN480-KD-3QX712") .. ")")
    t:add(F.disc_model_name, tvb(8, 4), model_names[model] or "VN480-KD-3QX712")
    local firmware = string.format("%d.%d", tvb(24, 2):uint(), tvb(26, 2):uint())
    t:add(F.disc_firmware, tvb(24, 4), firmware)
    t:add(F.disc_mac, tvb(28, 6))
    t:add(F.disc_ip, tvb(36, 4))
    local remote = t:add(F.disc_remote, tvb(64, 4))
    if tvb(64, 4):uint() ~= 1 then remote:append_text(" (Prohibit remote configuration)") end
    pinfo.cols.info:append(string.format(": %s %s, firmware %s", model_names[model] or "VN480-KD-3QX712",
        ipv4_text(tvb(36, 4)), firmware))
end

----------------------------------------------------------------------------------------------------
-- Debug (UDP, gateway port 18802)

local function dissect_debug_udp(tvb, pinfo, tree, to_gateway)
    local t = tree:add(veltrane, tvb(), "Veltrane debug")
    if tvb:len() < 8 then return malformed(t, "shorter than its header") end
    local code = tvb(0, 4):uint()
    local length = tvb(4, 4):uint()
    if to_gateway then
        t:add(F.dbg_code, tvb(0, 4))
        t:add(F.dbg_length, tvb(4, 4))
        if tvb:len() ~= 8 + length then return malformed(t, "length does not match the body") end
        if code == 0x0E and length == 8 then
            local marker = tvb(8, 4):uint()
            local kind = marker == 0xEAEAEAEA and 0 or (marker == 0xF0F0F0F0 and 1 or nil)
            if kind == nil then return malformed(t, "unknown control message") end
            t:add(F.dbg_kind, tvb(8, 4), kind)
            pinfo.cols.info = "Debug " .. dbg_kinds[kind]
        elseif code == 0x10 and length == 4 and tvb(8, 4):uint() == 0 then
            t:add(F.dbg_kind, tvb(8, 4), 2)
            pinfo.cols.info = "Debug acknowledge"
        elseif code == 0x10 and length >= 6 and tvb(8, 4):uint() == 1 then
            t:add(F.dbg_kind, tvb(8, 4), 3)
            t:add(F.dbg_address, tvb(12, 2))
            if length > 6 then t:add(F.dbg_data, tvb(14, length - 6)) end
            pinfo.cols.info = string.format("Debug write %04x, %d bytes", tvb(12, 2):uint(), length - 6)
        else
            return malformed(t, "unknown debug message")
        end
        return
    end
    -- A report: the count is the body length's low byte less 12, as the monitor derives it.
    if tvb:len() < 20 then return malformed(t, "report shorter than 20 bytes") end
    t:add(F.dbg_kind, tvb(0, 4), 4)
    t:add(F.dbg_code, tvb(0, 4))
    t:add(F.dbg_length, tvb(4, 4))
    local low = tvb(7, 1):uint()
    local count = low > 12 and low - 12 or 0
    if length ~= tvb:len() - 8 or 20 + count > tvb:len() then return malformed(t, "length does not match the report") end
    local status = tvb(15, 1):uint()
    t:add(F.dbg_subnet, tvb(11, 1))
    t:add(F.dbg_status, tvb(15, 1))
    t:add(F.dbg_slave, tvb(17, 1))
    t:add(F.dbg_start, tvb(18, 2))
    t:add(F.dbg_count, tvb(7, 1), count)
    if status == 1 then
        if count < 4 then return malformed(t, "exception without its code") end
        t:add(F.dbg_exception, tvb(23, 1))
    elseif count > 0 then
        t:add(F.dbg_data, tvb(20, count))
    end
    pinfo.cols.info = string.format("Debug report: subnet %d, %s, slave %d, start %d", tvb(11, 1):uint() + 1,
        dbg_status[status] or ("status " .. status), tvb(17, 1):uint(), tvb(18, 2):uint())
end

local function dissect_udp(tvb, pinfo, tree)
    pinfo.cols.protocol = "VELTRANE"
    local config_port = veltrane.prefs.config_port
    local debug_port = veltrane.prefs.debug_port
    if pinfo.dst_port == config_port then return dissect_discovery(tvb, pinfo, tree, true) end
    if pinfo.src_port == config_port then return dissect_discovery(tvb, pinfo, tree, false) end
    if pinfo.dst_port == debug_port then return dissect_debug_udp(tvb, pinfo, tree, true) end
    if pinfo.src_port == debug_port then return dissect_debug_udp(tvb, pinfo, tree, false) end
    return 0
end

----------------------------------------------------------------------------------------------------
-- Configuration (TCP, gateway port 18801)

local function add_serial_settings(t, tvb, at)
    t:add(F.cfg_baud, tvb(at, 4))
    t:add(F.cfg_data_bits, tvb(at + 4, 1))
    t:add(F.cfg_parity, tvb(at + 5, 1))
    t:add(F.cfg_stop_bits, tvb(at + 6, 1))
end

local function add_command_table(t, tvb, at, count)
    for slot = 0, count - 1 do
        local record = tvb(at + slot * 12, 12)
        local c = t:add(veltrane, record, string.format("Command %d", slot + 1))
        c:add(F.cfg_cmd_slot, record, slot + 1)
        c:add(F.cfg_cmd_slave, record(0, 1))
        c:add(F.cfg_cmd_function, record(1, 1))
        c:add(F.cfg_cmd_start, record(2, 2))
        c:add(F.cfg_cmd_count, record(4, 2))
        c:add(F.cfg_cmd_mapping, record(6, 2))
        c:add(F.cfg_cmd_bit, record(8, 1))
        c:add(F.cfg_cmd_scan, record(9, 1))
        c:add(F.cfg_cmd_swap, record(10, 1))
    end
end

local function add_subnet(t, tvb, number, serial_at, block_at, table_at)
    local s = t:add(veltrane, tvb(block_at, 36), string.format("Subnet %d", number))
    s:add(F.cfg_subnet, tvb(block_at, 36), number)
    add_serial_settings(s, tvb, serial_at)
    -- The first slot's last byte decides: 0 Modbus Master, anything else User Config.
    local user = tvb(block_at + 3, 1):uint() ~= 0
    s:add(F.cfg_protocol, tvb(block_at, 4))
    local count
    if user then
        s:add(F.cfg_frame_type, tvb(block_at + 4, 4))
        s:add(F.cfg_char_interval, tvb(block_at + 8, 4))
        s:add(F.cfg_frame_length, tvb(block_at + 12, 4))
        s:add(F.cfg_start_delimiter, tvb(block_at + 16, 1))
        s:add(F.cfg_end_delimiter, tvb(block_at + 17, 1))
        s:add(F.cfg_auto_send, tvb(block_at + 20, 4))
        s:add(F.cfg_auto_send_period, tvb(block_at + 24, 4))
        s:add(F.cfg_crc_check, tvb(block_at + 28, 4))
    else
        s:add(F.cfg_response_timeout, tvb(block_at + 12, 4))
        s:add(F.cfg_poll_delay, tvb(block_at + 16, 4))
        s:add(F.cfg_output_mode, tvb(block_at + 20, 4))
        s:add(F.cfg_scan_rate, tvb(block_at + 28, 4))
        s:add(F.cfg_command_count, tvb(block_at + 32, 4))
        -- The reader takes a count past 48 as 48 and a negative one as none.
        count = tvb(block_at + 32, 4):int()
        if count > 48 then count = 48 end
        add_command_table(s, tvb, table_at, count)
    end
    -- A User Config subnet's command records are written but not read: they are left as bytes.
end

local function dissect_image(tvb, pinfo, tree)
    local t = tree:add(veltrane, tvb(0, 1272), "Configuration image")
    t:add(F.cfg_ip_assign, tvb(0x08, 4))
    t:add(F.cfg_ip, tvb(0x0C, 4))
    t:add(F.cfg_mask, tvb(0x10, 4))
    t:add(F.cfg_gateway, tvb(0x14, 4))
    if single_subnet(pinfo, t) then
        t:add(F.cfg_config_mode, tvb(0x18, 4))
        t:add(F.cfg_config_data, tvb(0x1C, 4))
    else
        t:add(F.cfg_dns1, tvb(0x18, 4))
        t:add(F.cfg_dns2, tvb(0x1C, 4))
    end
    add_subnet(t, tvb, 1, 0x20, 0x30, 0x54)
    add_subnet(t, tvb, 2, 0x28, 0x294, 0x2B8)
end

local function dissect_config_message(tvb, pinfo, tree, to_gateway)
    local t = tree:add(veltrane, tvb(), "Veltrane configuration " .. (to_gateway and "request" or "reply"))
    local code = tvb(0, 4):uint()
    local length = tvb(4, 4):uint()
    t:add(F.cfg_code, tvb(0, 4))
    t:add(F.cfg_length, tvb(4, 4))
    local name = cfg_codes[code] or ("code " .. code)
    if to_gateway then
        pinfo.cols.info:append((tostring(pinfo.cols.info) ~= "" and "; " or "") .. name .. " request")
        if code == 5 then
            if length ~= 0 then return malformed(t, "a read request has no body") end
        elseif code == 6 then
            if length ~= 1264 then return malformed(t, "a write carries a 1264-byte image") end
            dissect_image(tvb, pinfo, t)
        elseif code == 10 then
            if length ~= 8 then return malformed(t, "a restart carries an 8-byte key") end
            t:add(F.cfg_restart_key, tvb(8, 8))
        else
            return malformed(t, "unknown request")
        end
        return
    end
    pinfo.cols.info:append((tostring(pinfo.cols.info) ~= "" and "; " or "") .. name .. " reply")
    if code == 5 and length == 1264 then
        dissect_image(tvb, pinfo, t)
    elseif length > 0 then
        t:add(F.cfg_reply, tvb(8, length))
    end
end

-- How long the message at `offset` is; nil while its header is incomplete.
local function config_message_length(tvb, offset)
    if tvb:len() - offset < 8 then return nil end
    return 8 + tvb(offset + 4, 4):uint()
end

local function dissect_tcp(tvb, pinfo, tree)
    local to_gateway = pinfo.dst_port == veltrane.prefs.config_port
    if not to_gateway and pinfo.src_port ~= veltrane.prefs.config_port then return 0 end
    pinfo.cols.protocol = "VELTRANE"
    pinfo.cols.info = ""
    local offset = 0
    while offset < tvb:len() do
        local length = config_message_length(tvb, offset)
        if length == nil then
            pinfo.desegment_offset = offset
            pinfo.desegment_len = DESEGMENT_ONE_MORE_SEGMENT
            return tvb:len()
        end
        if length > 65536 then
            malformed(tree:add(veltrane, tvb(offset)), "message longer than any the gateway sends")
            return tvb:len()
        end
        if tvb:len() - offset < length then
            pinfo.desegment_offset = offset
            pinfo.desegment_len = length - (tvb:len() - offset)
            return tvb:len()
        end
        dissect_config_message(tvb(offset, length):tvb(), pinfo, tree, to_gateway)
        offset = offset + length
    end
    return offset
end

----------------------------------------------------------------------------------------------------
-- Serial (USER0): frames cut from each direction's byte stream in the first pass

local serial_state = {}       -- per interface: the bytes of each direction not yet framed
local serial_messages = {}    -- per packet: the messages that end in it

local function frame_size(bytes, debug_line, to_gateway)
    local len = bytes:len()
    if len == 0 then return nil end
    if not debug_line then
        if len < 2 then return nil end
        return 3 + bytes:get_index(1)
    end
    local first = bytes:get_index(0)
    if to_gateway then
        if first == 0 then return 1 end
        if first == 1 then
            if len < 4 then return nil end
            return 4 + bytes:get_index(3)
        end
        return -1
    end
    if first == 1 then return 6 end
    if first == 0 or first == 2 or first == 3 then
        if len < 5 then return nil end
        return 5 + bytes:get_index(4)
    end
    if first == 0xFF then return 1 end
    return -1
end

local function cut_messages(pinfo, key, chunk, debug_line, to_gateway)
    local state = serial_state[key]
    if state == nil then
        state = { [true] = ByteArray.new(), [false] = ByteArray.new() }
        serial_state[key] = state
    end
    -- A request starts a new exchange: whatever of an earlier reply stayed unframed is stale.
    if to_gateway and not debug_line and state[false]:len() > 0 then
        state[false] = ByteArray.new()
    end
    local pending = state[to_gateway]
    pending:append(chunk)
    local messages = {}
    while true do
        local size = frame_size(pending, debug_line, to_gateway)
        if size == nil or size > pending:len() then break end
        if size < 0 then
            messages[#messages + 1] = { bytes = pending, unframed = true }
            pending = ByteArray.new()
            break
        end
        messages[#messages + 1] = { bytes = pending:subset(0, size) }
        if size == pending:len() then
            pending = ByteArray.new()
        else
            pending = pending:subset(size, pending:len() - size)
        end
    end
    state[to_gateway] = pending
    serial_messages[pinfo.number] = messages
end

local function add_serial_command_record(t, tvb, at)
    t:add(F.ser_cmd_slave, tvb(at, 1))
    t:add(F.ser_cmd_function, tvb(at + 1, 1))
    t:add(F.ser_cmd_start, tvb(at + 2, 2))
    t:add(F.ser_cmd_count, tvb(at + 4, 2))
    t:add(F.ser_cmd_mapping, tvb(at + 6, 2))
    t:add(F.ser_cmd_bit, tvb(at + 8, 1))
    t:add(F.ser_cmd_scan, tvb(at + 9, 1))
    t:add(F.ser_cmd_swap, tvb(at + 10, 1))
end

local function add_subnet_block(t, tvb, at, size)
    t:add(F.ser_protocol, tvb(at, 1))
    t:add(F.ser_baud, tvb(at + 1, 1))
    t:add(F.ser_data_bits, tvb(at + 2, 1))
    t:add(F.ser_parity, tvb(at + 3, 1))
    t:add(F.ser_stop_bits, tvb(at + 4, 1))
    t:add(F.ser_slave_mode_address, tvb(at + 5, 1))
    t:add(F.ser_mode, tvb(at + 6, 1))
    t:add(F.ser_response_timeout, tvb(at + 7, 2))
    t:add(F.ser_poll_delay, tvb(at + 9, 1))
    t:add(F.ser_output_mode, tvb(at + 10, 1))
    t:add(F.ser_output_pulse, tvb(at + 11, 1))
    t:add(F.ser_scan_rate, tvb(at + 12, 1))
    if size == 22 then
        t:add(F.ser_extra, tvb(at + 13, 1))
        t:add(F.ser_char_interval, tvb(at + 14, 2))
        t:add(F.ser_frame_length, tvb(at + 16, 1))
        t:add(F.ser_auto_send, tvb(at + 17, 1))
        t:add(F.ser_auto_send_period, tvb(at + 18, 2))
        t:add(F.ser_crc_check, tvb(at + 20, 1))
        t:add(F.ser_comm_interface, tvb(at + 21, 1))
    end
end

-- The data of a configuration frame, by code and direction; false when its length is not one
-- the code has.
local function dissect_frame_data(t, tvb, code, n, to_gateway)
    local d = 2
    if code == 0x01 then
        if to_gateway then return n == 0 end
        if n ~= 8 then return false end
        t:add(F.ser_device_code, tvb(d, 1))
        t:add(F.ser_firmware, tvb(d + 1, 2), 10 * tvb(d + 1, 1):uint() + tvb(d + 2, 1):uint())
        return true
    elseif code == 0x03 or code == 0x04 then
        if (code == 0x03) ~= to_gateway then
            if code == 0x03 then return n == 0 end  -- the write's reply
            return n == 1 and (t:add(F.ser_subnet, tvb(d, 1)) ~= nil)  -- the read request
        end
        if n ~= 14 and n ~= 23 then return false end
        t:add(F.ser_subnet, tvb(d, 1))
        add_subnet_block(t, tvb, d + 1, n - 1)
        return true
    elseif code == 0x10 then
        if not to_gateway then return n == 0 end
        if n ~= 13 then return false end
        t:add(F.ser_subnet, tvb(d, 1))
        t:add(F.ser_position, tvb(d + 1, 1))
        add_serial_command_record(t, tvb, d + 2)
        return true
    elseif code == 0x14 then
        if not to_gateway then return n == 0 end
        if n ~= 3 then return false end
        t:add(F.ser_subnet, tvb(d, 1))
        t:add(F.ser_clear_key, tvb(d + 1, 2))
        return true
    elseif code == 0x15 then
        if to_gateway then
            if n ~= 1 then return false end
            t:add(F.ser_subnet, tvb(d, 1))
            return true
        end
        if n ~= 3 then return false end
        t:add(F.ser_subnet, tvb(d, 1))
        t:add(F.ser_command_count, tvb(d + 1, 2))
        return true
    elseif code == 0x16 then
        if to_gateway then
            if n ~= 2 then return false end
            t:add(F.ser_subnet, tvb(d, 1))
            t:add(F.ser_package, tvb(d + 1, 1))
            return true
        end
        if n < 1 or (n - 1) % 12 ~= 0 then return false end
        t:add(F.ser_subnet, tvb(d, 1))
        for i = 0, (n - 1) / 12 - 1 do
            local at = d + 1 + i * 12
            local c = t:add(veltrane, tvb(at, 12), string.format("Command at position %d", tvb(at, 1):uint()))
            c:add(F.ser_position, tvb(at, 1))
            add_serial_command_record(c, tvb, at + 1)
        end
        return true
    elseif code == 0x21 or code == 0x22 then
        if (code == 0x21) ~= to_gateway then return n == 0 end
        if n ~= 4 then return false end
        t:add(F.ser_dn_address, tvb(d, 1))
        t:add(F.ser_dn_baud, tvb(d + 1, 1))
        t:add(F.ser_input_size, tvb(d + 2, 1))
        t:add(F.ser_output_size, tvb(d + 3, 1))
        return true
    elseif code == 0x30 or code == 0x31 then
        if (code == 0x30) ~= to_gateway then return n == 0 end
        if n ~= 2 and n ~= 3 then return false end
        t:add(F.ser_input_size, tvb(d, 1))
        t:add(F.ser_output_size, tvb(d + 1, 1))
        if n == 3 then t:add(F.ser_valid_length, tvb(d + 2, 1)) end
        return true
    elseif code == 0x32 or code == 0x33 then
        if (code == 0x32) ~= to_gateway then
            if code == 0x33 and n >= 1 then t:add(F.ser_option, tvb(d, 1)) end
            return code == 0x32 or n >= 1
        end
        if n ~= 1 then return false end
        t:add(F.ser_option, tvb(d, 1))
        return true
    elseif code == 0x34 or code == 0x35 then
        if (code == 0x34) ~= to_gateway then
            if code == 0x34 then return true end  -- the reply begins 34 00 34
            if n ~= 9 then return false end
        elseif n ~= 9 then
            return false
        end
        t:add(F.ser_config_count, tvb(d, 1))
        t:add(F.ser_config_data, tvb(d + 1, 8))
        return true
    end
    return false
end

local function dissect_config_frame(tvb, pinfo, tree, to_gateway)
    local code = tvb(0, 1):uint()
    local n = tvb(1, 1):uint()
    local t = tree:add(veltrane, tvb(), "Serial configuration frame")
    t:add(F.ser_frame, tvb())
    t:add(F.ser_direction, tvb(0, 1), to_gateway and 1 or 2)
    t:add(F.ser_code, tvb(0, 1))
    t:add(F.ser_length, tvb(1, 1))
    local sum = 0
    for i = 0, 1 + n do sum = (sum + tvb(i, 1):uint()) % 256 end
    t:add(F.ser_checksum, tvb(2 + n, 1))
    local ok = sum == tvb(2 + n, 1):uint()
    local check = t:add(F.ser_checksum_ok, tvb(2 + n, 1), ok)
    if not ok then check:add_proto_expert_info(ef_checksum, string.format("Wrong checksum: %02x, expected %02x",
        tvb(2 + n, 1):uint(), sum)) end
    local base_code = code
    local negative = not to_gateway and code >= 0x80
    local name
    if negative then
        base_code = code - 0x80
        t:add(F.ser_negative, tvb(0, 1), true)
        name = (serial_codes[base_code] or string.format("code %02x", base_code)) .. " refused"
        if n ~= 2 then malformed(t, "a negative reply carries two error bytes") else t:add(F.ser_errors, tvb(2, 2)) end
    else
        name = (serial_codes[code] or string.format("code %02x", code)) .. (to_gateway and "" or " reply")
        if serial_codes[code] == nil or not dissect_frame_data(t, tvb, code, n, to_gateway) then
            malformed(t, "no frame of this code has this length")
        end
    end
    t:append_text(": " .. name)
    return name
end

local function dissect_serial_debug(tvb, pinfo, tree, to_gateway)
    local t = tree:add(veltrane, tvb(), "Serial debug message")
    t:add(F.ser_direction, tvb(0, 1), to_gateway and 1 or 2)
    if to_gateway then
        if tvb(0, 1):uint() == 0 then
            t:add(F.dbg_kind, tvb(0, 1), 2)
            return "Debug acknowledge"
        end
        t:add(F.dbg_kind, tvb(0, 1), 3)
        t:add(F.dbg_address, tvb(1, 2))
        t:add(F.dbg_count, tvb(3, 1))
        if tvb(3, 1):uint() > 0 then t:add(F.dbg_data, tvb(4, tvb(3, 1):uint())) end
        return string.format("Debug write %04x", tvb(1, 2):uint())
    end
    local status = tvb(0, 1):uint()
    t:add(F.dbg_kind, tvb(0, 1), 4)
    t:add(F.dbg_status, tvb(0, 1))
    if status == 0xFF then return "Debug idle" end
    t:add(F.dbg_slave, tvb(1, 1))
    t:add(F.dbg_start, tvb(2, 2))
    if status == 1 then
        t:add(F.dbg_exception, tvb(5, 1))
    else
        t:add(F.dbg_count, tvb(4, 1))
        if tvb(4, 1):uint() > 0 then t:add(F.dbg_data, tvb(5, tvb(4, 1):uint())) end
    end
    return string.format("Debug report: %s, slave %d, start %d", dbg_status[status] or "?", tvb(1, 1):uint(),
        tvb(2, 2):uint())
end

local function dissect_serial(tvb, pinfo, tree)
    pinfo.cols.protocol = "VELTRANE"
    local description = f_if_description()
    description = description and tostring(description.value) or "veltrane configuration line"
    local gateway_side = string.find(description, "^gateway") ~= nil
    local debug_line = string.find(description, "debug line") ~= nil
    local direction = f_direction()
    local outbound = direction and direction.value == 2
    local to_gateway = (outbound and not gateway_side) or (not outbound and gateway_side)
    kind_for(pinfo)
    if not pinfo.visited then
        cut_messages(pinfo, tostring(description) .. tostring(pinfo.src), tvb:bytes(), debug_line, to_gateway)
    end
    local top = tree:add(veltrane, tvb(), "Veltrane serial " .. (debug_line and "debug" or "configuration") ..
        (to_gateway and " (to the gateway)" or " (from the gateway)"))
    local names = {}
    for i, message in ipairs(serial_messages[pinfo.number] or {}) do
        local mtvb = message.bytes:tvb(message.unframed and "Unframed bytes" or "Serial message")
        if message.unframed then
            top:add(F.ser_unframed, mtvb())
            names[#names + 1] = "unframed bytes"
        elseif debug_line then
            names[#names + 1] = dissect_serial_debug(mtvb, pinfo, top, to_gateway)
        else
            names[#names + 1] = dissect_config_frame(mtvb, pinfo, top, to_gateway)
        end
    end
    if #names == 0 then
        pinfo.cols.info = string.format("%d bytes (part of a frame)", tvb:len())
    else
        pinfo.cols.info = table.concat(names, "; ")
    end
    return tvb:len()
end

----------------------------------------------------------------------------------------------------
-- Registration

veltrane.dissector = function(tvb, pinfo, tree)
    return dissect_serial(tvb, pinfo, tree)
end

local udp_dissector = Proto("veltrane_udp", "Veltrane over UDP")
udp_dissector.dissector = dissect_udp
local tcp_dissector = Proto("veltrane_tcp", "Veltrane over TCP")
tcp_dissector.dissector = dissect_tcp

local registered = {}
local function register_ports()
    local udp_table = DissectorTable.get("udp.port")
    local tcp_table = DissectorTable.get("tcp.port")
    for _, entry in ipairs(registered) do entry[1]:remove(entry[2], entry[3]) end
    registered = {}
    for _, port in ipairs({ veltrane.prefs.config_port, veltrane.prefs.debug_port, veltrane.prefs.tool_port }) do
        udp_table:add(port, udp_dissector)
        registered[#registered + 1] = { udp_table, port, udp_dissector }
    end
    tcp_table:add(veltrane.prefs.config_port, tcp_dissector)
    registered[#registered + 1] = { tcp_table, veltrane.prefs.config_port, tcp_dissector }
end

-- The kind comment usually rides on a packet without a payload of ours (a SYN, the discovery
-- request of a log in): every frame is looked at for one.
local kind_watch = Proto("veltrane_kind", "Veltrane project kind")
kind_watch.dissector = function(tvb, pinfo, tree) kind_for(pinfo) end
register_postdissector(kind_watch)

veltrane.prefs_changed = register_ports
register_ports()
DissectorTable.get("wtap_encap"):add(wtap_encaps.USER0, veltrane)

function veltrane.init()
    kind_of_packet = {}
    current_kind = nil
    serial_state = {}
    serial_messages = {}
end
