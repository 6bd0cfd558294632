#pragma once
// What a table read from a file may hold. A command table has one row per command (four subnets of
// 48 commands at most) and a few dozen columns; the limits leave room for notes and blank columns,
// and keep an absurd file from costing more than a few megabytes however it is built.

#include <cstddef>

namespace veltrane {

struct TableLimits {
    std::size_t rows = 1000;          // rows with text, the header among them
    std::size_t columns = 64;         // the last column a cell with text may lie in
    std::size_t cellBytes = 256;      // the text of one cell, in UTF-8
    std::size_t textBytes = 1u << 20;  // all cells together
    std::size_t quotedBytes = 40;     // how much of a cell a refusal quotes
};
inline constexpr TableLimits kTableLimits{};

}  // namespace veltrane
