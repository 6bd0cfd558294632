#include "core/capture/capture_note.h"

#include "core/model/model_switches.h"

#include <sstream>

namespace veltrane::capture {

namespace {
constexpr std::string_view kPrefix = "veltrane-kind: device-type=";
constexpr std::string_view kSwitches = " switches=";

char parityLetter(Parity parity) {
    switch (parity) {
    case Parity::Odd: return 'O';
    case Parity::Even: return 'E';
    case Parity::Mark: return 'M';
    case Parity::Space: return 'S';
    case Parity::None: break;
    }
    return 'N';
}
}  // namespace

std::string kindNote(const NewProjectKind& kind) {
    std::string text(kPrefix);
    text += std::to_string(kind.deviceType);
    text += kSwitches;
    bool first = true;
    for (const ModelSwitch& modelSwitch : modelSwitches()) {
        if (!(kind.flags.*modelSwitch.flag))
            continue;
        if (!first)
            text += ',';
        text += modelSwitch.name;
        first = false;
    }
    return text;
}

std::optional<NewProjectKind> parseKindNote(const std::string& text) {
    if (text.rfind(kPrefix, 0) != 0)
        return std::nullopt;
    const std::size_t switchesAt = text.find(kSwitches, kPrefix.size());
    if (switchesAt == std::string::npos)
        return std::nullopt;
    NewProjectKind kind;
    try {
        kind.deviceType = std::stoi(text.substr(kPrefix.size(), switchesAt - kPrefix.size()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::istringstream names(text.substr(switchesAt + kSwitches.size()));
    for (std::string name; std::getline(names, name, ',');) {
        const ModelSwitch* modelSwitch = findModelSwitch(name);
        if (!modelSwitch)
            return std::nullopt;
        kind.flags.*modelSwitch->flag = true;
    }
    return kind;
}

std::string serialInterfaceDescription(SerialRole role, const SerialLineSettings& settings, SerialSide side) {
    std::string text = side == SerialSide::Gateway ? "gateway" : "veltrane";
    text += role == SerialRole::Debug ? " debug line " : " configuration line ";
    text += std::to_string(settings.baudRate) + ' ' + std::to_string(settings.dataBits) + parityLetter(settings.parity) +
            std::to_string(settings.stopBits);
    return text;
}

}  // namespace veltrane::capture
