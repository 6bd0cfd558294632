#include "core/capture/pcapng_blocks.h"

#include <cstring>

namespace veltrane::capture {

namespace {

constexpr std::uint32_t kSectionHeader = 0x0A0D0D0A;
constexpr std::uint32_t kInterfaceDescription = 0x00000001;
constexpr std::uint32_t kEnhancedPacket = 0x00000006;
constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4D;

constexpr std::uint16_t kOptEnd = 0;
constexpr std::uint16_t kOptComment = 1;
constexpr std::uint16_t kShbUserAppl = 4;
constexpr std::uint16_t kIfName = 2;
constexpr std::uint16_t kIfDescription = 3;
constexpr std::uint16_t kIfTsResol = 9;
constexpr std::uint16_t kEpbFlags = 2;

template <class T>
void append(Bytes& out, T value) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out.insert(out.end(), raw, raw + sizeof(T));
}

void pad(Bytes& out) {
    while (out.size() % 4 != 0)
        out.push_back(0);
}

void appendOption(Bytes& out, std::uint16_t code, ByteView value) {
    append<std::uint16_t>(out, code);
    append<std::uint16_t>(out, static_cast<std::uint16_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
    pad(out);
}

void appendText(Bytes& out, std::uint16_t code, const std::string& text) {
    // An option holds at most 65535 bytes; longer texts are cut.
    const std::size_t size = std::min<std::size_t>(text.size(), 0xFFFC);
    appendOption(out, code, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), size));
}

void endOptions(Bytes& out) {
    append<std::uint16_t>(out, kOptEnd);
    append<std::uint16_t>(out, 0);
}

// Puts the type and both length fields around a block's body.
Bytes frame(std::uint32_t type, const Bytes& body) {
    const auto total = static_cast<std::uint32_t>(body.size() + 12);
    Bytes block;
    block.reserve(total);
    append(block, type);
    append(block, total);
    block.insert(block.end(), body.begin(), body.end());
    append(block, total);
    return block;
}

}  // namespace

Bytes sectionHeaderBlock(const std::string& application) {
    Bytes body;
    append(body, kByteOrderMagic);
    append<std::uint16_t>(body, 1);  // major version
    append<std::uint16_t>(body, 0);  // minor version
    append<std::int64_t>(body, -1);  // section length not given
    if (!application.empty()) {
        appendText(body, kShbUserAppl, application);
        endOptions(body);
    }
    return frame(kSectionHeader, body);
}

Bytes interfaceDescriptionBlock(std::uint16_t linkType, const std::string& name, const std::string& description) {
    Bytes body;
    append(body, linkType);
    append<std::uint16_t>(body, 0);  // reserved
    append<std::uint32_t>(body, 0);  // no snapshot length limit
    if (!name.empty())
        appendText(body, kIfName, name);
    if (!description.empty())
        appendText(body, kIfDescription, description);
    const std::uint8_t microseconds = 6;
    appendOption(body, kIfTsResol, ByteView(&microseconds, 1));
    endOptions(body);
    return frame(kInterfaceDescription, body);
}

Bytes enhancedPacketBlock(std::uint32_t interfaceId, std::uint64_t microseconds, ByteView data,
                          std::optional<Direction> direction, const std::string& comment) {
    Bytes body;
    body.reserve(data.size() + comment.size() + 48);
    append(body, interfaceId);
    append(body, static_cast<std::uint32_t>(microseconds >> 32));
    append(body, static_cast<std::uint32_t>(microseconds));
    append(body, static_cast<std::uint32_t>(data.size()));
    append(body, static_cast<std::uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    pad(body);
    if (direction || !comment.empty()) {
        if (!comment.empty())
            appendText(body, kOptComment, comment);
        if (direction) {
            // Bits 0-1 of the flags word: 1 inbound, 2 outbound.
            const std::uint32_t flags = *direction == Direction::Inbound ? 1u : 2u;
            Bytes value;
            append(value, flags);
            appendOption(body, kEpbFlags, value);
        }
        endOptions(body);
    }
    return frame(kEnhancedPacket, body);
}

}  // namespace veltrane::capture
