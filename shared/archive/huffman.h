#pragma once
// Code lengths and canonical codes of a static Huffman table, as LHa's
// blocks carry them: a decoder rebuilds the codes from the lengths alone.
#include <cstdint>
#include <vector>

namespace lzh::huffman {

// Optimal code lengths for the frequencies, none longer than `maxBits`;
// symbols of frequency 0 get length 0. With two or more used symbols the
// code is complete (the Kraft sum is exactly 1), which decoders insist on.
// Fewer than two used symbols give all zeros.
std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& freq, int maxBits);

// Canonical codes of the lengths: shorter codes first, and within one
// length in symbol order.
std::vector<uint16_t> CanonicalCodes(const std::vector<uint8_t>& len);

}  // namespace lzh::huffman
