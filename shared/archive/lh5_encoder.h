#pragma once
// The compressor of LHa's "-lh5-" method (and "-lh7-", the same with a
// larger dictionary): LZSS over a sliding dictionary, the matches and
// literals coded with static Huffman tables sent at the head of each block
// (the code-length table, the literal/length table and the position table).
//
// The output is exactly what LHa, UNLHA32, lhasa and libarchive decode: the
// bit stream of one member, most significant bit first, padded with zero
// bits to a whole byte. There is no end marker; a decoder stops at the
// member's original size.
#include <cstdint>
#include <string>
#include <string_view>

namespace lzh {

struct Lh5Params {
    int dictionaryBits = 13;  // 13: -lh5- (8 KiB), 16: -lh7- (64 KiB)
    // Candidates looked at per position; more finds longer matches, slower.
    int maxChain = 96;
    // A match at least this long is taken without looking one byte ahead.
    int lazyLength = 32;
    // Codes per block (at most 65535: the block head counts them in 16
    // bits). Smaller blocks follow the data more closely, larger ones send
    // fewer tables.
    int blockCodes = 0x4000;
};

inline constexpr Lh5Params kLh5{13, 96, 32, 0x4000};
inline constexpr Lh5Params kLh7{16, 96, 32, 0x4000};

// The compressed bit stream of `data`.
std::string CompressLh(std::string_view data, const Lh5Params& params = kLh5);

// CRC-16 of LHa archives (polynomial 0xA001, reflected, initial 0): the
// check of every member's data and of level-2 headers.
uint16_t Crc16(std::string_view data, uint16_t crc = 0);

// CRC-32 (the zip polynomial) of some bytes, continuing `crc`: how the
// archive checks that what it reads back is what it packed.
uint32_t Crc32(std::string_view data, uint32_t crc = 0);

}  // namespace lzh
