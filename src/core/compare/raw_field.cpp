#include "core/compare/raw_field.h"

#include "core/common/hex.h"
#include "core/model/text_value.h"
#include "core/strings/strings.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace veltrane {

namespace {

std::uint32_t valueOf(ByteView bytes) {
    std::uint32_t value = 0;
    for (std::uint8_t byte : bytes)
        value = value << 8 | byte;
    return value;
}

bool sameField(const RawField& field, ByteView a, ByteView b) {
    return std::equal(a.begin() + static_cast<std::ptrdiff_t>(field.offset),
                      a.begin() + static_cast<std::ptrdiff_t>(field.offset + field.size),
                      b.begin() + static_cast<std::ptrdiff_t>(field.offset));
}

// `into` with the field's bytes taken from `from`.
Bytes withField(ByteView into, ByteView from, const RawField& field) {
    Bytes out(into.begin(), into.end());
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(field.offset), field.size,
                out.begin() + static_cast<std::ptrdiff_t>(field.offset));
    return out;
}

}  // namespace

namespace field_show {

FieldShow number(std::int64_t scale) {
    return [scale](ByteView bytes) { return std::to_string(scale * valueOf(bytes)); };
}

FieldShow signedNumber() {
    return [](ByteView bytes) { return decimalText(static_cast<std::int32_t>(valueOf(bytes))); };
}

FieldShow codes(std::vector<std::pair<std::uint32_t, std::string>> labels) {
    return [labels = std::move(labels)](ByteView bytes) {
        const std::uint32_t value = valueOf(bytes);
        for (const auto& [code, label] : labels)
            if (code == value)
                return label;
        return "code " + std::to_string(value);
    };
}

FieldShow codeList(const std::vector<std::string_view>& labels) {
    std::vector<std::pair<std::uint32_t, std::string>> numbered;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (!labels[i].empty())
            numbered.emplace_back(static_cast<std::uint32_t>(i), std::string(labels[i]));
    return codes(std::move(numbered));
}

FieldShow hexNumber() {
    return [](ByteView bytes) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(valueOf(bytes)));
        return std::string(text);
    };
}

FieldShow address() {
    return [](ByteView bytes) {
        std::string text;
        for (std::uint8_t byte : bytes)
            text += (text.empty() ? "" : ".") + std::to_string(byte);
        return text;
    };
}

FieldShow bytes() {
    return [](ByteView bytes) { return hexBytesText(bytes, " "); };
}

FieldShow labels(std::initializer_list<std::pair<std::uint32_t, Str>> codes) {
    std::vector<std::pair<std::uint32_t, std::string>> out;
    for (const auto& [code, label] : codes)
        out.emplace_back(code, tr(label));
    return field_show::codes(std::move(out));
}

FieldShow enableFlag(std::uint32_t enabled) { return labels({{0, Str::Disable}, {enabled, Str::Enable}}); }

}  // namespace field_show

void addField(std::vector<RawField>& list, const ItemPlace& place, std::string name, FieldPlant plant,
              std::size_t offset, std::size_t size, FieldShow show) {
    list.push_back({place, std::move(name), std::move(plant), offset, size, std::move(show)});
}

void addZeroField(std::vector<RawField>& list, const ItemPlace& place, std::string name, std::size_t offset,
                  std::size_t size) {
    addField(list, place, std::move(name), {}, offset, size, field_show::bytes());
}

std::vector<ProjectDifference> rawDifferences(const std::vector<RawField>& fields, ByteView written, ByteView stored,
                                              const SideDecoder& decode, const ProjectSide& named) {
    std::vector<ProjectDifference> out;
    std::optional<DecodedSide> decodedWritten;
    std::optional<DecodedSide> decodedStored;
    std::optional<ItemNaming> naming;
    for (const RawField& field : fields) {
        if (field.offset + field.size > std::min(written.size(), stored.size()) || sameField(field, written, stored))
            continue;
        if (!decodedWritten) {
            decodedWritten = decode(written);
            decodedStored = decode(stored);
        }
        if (decode(withField(written, stored, field)) != *decodedWritten ||
            decode(withField(stored, written, field)) != *decodedStored)
            continue;
        if (!naming)
            naming.emplace(named.project, named.state);
        const ItemPlace& place = field.place;
        std::string item;
        switch (place.kind) {
        case ItemKind::Fieldbus: item = naming->path(place, "FIELDBUS"); break;
        case ItemKind::Command: item = naming->commandPath(place.subnet, place.command); break;
        default: item = naming->path(place, "CONFIG " + std::to_string(place.subnet + 1)); break;
        }
        std::optional<std::string> row;
        if (field.plant)
            row = rowShowing(named, place, field.plant);
        const auto bytesOf = [&](ByteView side) { return side.subspan(field.offset, field.size); };
        out.push_back({std::move(item), row.value_or(field.name), field.show(bytesOf(written)),
                       field.show(bytesOf(stored))});
    }
    return out;
}

}  // namespace veltrane
