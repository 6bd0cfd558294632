#pragma once
// What a download wrote against what the gateway keeps, byte for byte. Decoding maps codes it does
// not know to a default and skips bytes it does not use, so two different gateways can decode into
// the same project; here each field of the image or frame tables is compared as stored, and a
// difference that decoding hides becomes an entry of its own.

#include "core/common/bytes.h"
#include "core/compare/item_naming.h"
#include "core/compare/project_diff.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrane {

enum class Str : std::uint16_t;  // core/strings/strings.h

// How a field's bytes are shown: decoded where the tables give them a meaning, else as a code or
// as the bytes themselves.
using FieldShow = std::function<std::string(ByteView)>;

// One field of the stored form, at its place in a flat run of bytes.
struct RawField {
    ItemPlace place;         // the item it belongs to
    std::string name;        // the row's title when `plant` finds no row showing it
    FieldPlant plant;        // the project field it is read into, if any
    std::size_t offset = 0;
    std::size_t size = 1;
    FieldShow show;
};

namespace field_show {
// The big-endian value as an unsigned decimal number, times `scale`.
FieldShow number(std::int64_t scale = 1);
// A 4-byte slot read as a signed number.
FieldShow signedNumber();
// The label of a known code, else "code N".
FieldShow codes(std::vector<std::pair<std::uint32_t, std::string>> labels);
// Labels by position in the list: code 0 is the first.
FieldShow codeList(const std::vector<std::string_view>& labels);
// The value as lower-case hexadecimal without leading zeros (the mapping address).
FieldShow hexNumber();
// Four octets, dotted.
FieldShow address();
// The bytes in hexadecimal: a field that carries nothing but must be as written (0).
FieldShow bytes();
// The string table's labels of the codes listed, else "code N".
FieldShow labels(std::initializer_list<std::pair<std::uint32_t, Str>> codes);
// 0 "Disable", `enabled` "Enable".
FieldShow enableFlag(std::uint32_t enabled = 1);
}  // namespace field_show

// Fields put in a list in the order of their bytes.
void addField(std::vector<RawField>& list, const ItemPlace& place, std::string name, FieldPlant plant,
              std::size_t offset, std::size_t size, FieldShow show);
// Bytes that carry nothing and must stay as written, shown as bytes.
void addZeroField(std::vector<RawField>& list, const ItemPlace& place, std::string name, std::size_t offset,
                  std::size_t size);

// A list that the field tables of each link fill, in the order of their bytes.
class RawFieldList {
public:
    std::vector<RawField> fields;

    void add(const ItemPlace& place, std::string name, FieldPlant plant, std::size_t offset, std::size_t size,
             FieldShow show) {
        addField(fields, place, std::move(name), std::move(plant), offset, size, std::move(show));
    }
    void zero(const ItemPlace& place, std::string name, std::size_t offset, std::size_t size) {
        addZeroField(fields, place, std::move(name), offset, size);
    }
};

// Plants into one field of the fieldbus, a subnet (0-based) or a command slot.
template <typename Member>
FieldPlant fieldbusPlant(Member member) {
    return [member](Project& p, const std::string& value) { p.fieldbus.*member = value; };
}
template <typename Member>
FieldPlant subnetPlant(int subnet, Member member) {
    return [subnet, member](Project& p, const std::string& value) {
        p.subnets[static_cast<std::size_t>(subnet)].*member = value;
    };
}
template <typename Member>
FieldPlant commandPlant(int subnet, int slot, Member member) {
    return [subnet, slot, member](Project& p, const std::string& value) {
        p.subnets[static_cast<std::size_t>(subnet)].commands[static_cast<std::size_t>(slot)].*member = value;
    };
}

// A project and its values as one side decodes.
using DecodedSide = std::pair<Project, ProjectState>;
using SideDecoder = std::function<DecodedSide(ByteView)>;

// An entry for each field whose bytes differ between `written` and `stored` where decoding does not
// see the difference: putting either side's field into the other leaves that side's decoding as it
// was. A difference that decoding does see is already among the decoded project's differences.
// Items and rows are named as `named` (the side that was written) shows them.
std::vector<ProjectDifference> rawDifferences(const std::vector<RawField>& fields, ByteView written, ByteView stored,
                                              const SideDecoder& decode, const ProjectSide& named);

}  // namespace veltrane
