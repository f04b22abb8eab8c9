/*
 * Compresses a byte string into LHa's static-Huffman block format and computes the CRC-16 and
 * CRC-32 used alongside it. Encoder finds LZ77 matches through hash chains with one step of lazy
 * matching, and records each literal or match as a code while counting symbol frequencies. When a
 * block fills, and once more at the end of the input, it builds the three code tables through
 * huffman.h, writes them in their compact form and then writes every code. BitWriter packs all of
 * it most significant bit first; each Encoder serves a single CompressLh call.
 */
#include "shared/archive/lh5_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "shared/archive/huffman.h"

namespace lzh {
namespace {

constexpr int kMaxMatch = 256;
constexpr int kThreshold = 3;                          // shortest match
// 256 literal bytes plus one symbol for each match length from 3 to 256: 256 + 254 = 510.
constexpr int kNC = 256 + kMaxMatch - kThreshold + 1;  // literals and lengths: 510
constexpr int kNT = 19;  // code lengths of the literal table: 0..16 and three run codes
constexpr int kTBit = 5;
constexpr int kCBit = 9;
constexpr int kMaxCodeBits = 16;

constexpr int kHashBits = 15;

class BitWriter {
  public:
    // The low `bits` bits of value go out most significant first; between calls acc_ holds fewer
    // than 8 pending bits, so the 16-bit puts used here never overflow it.
    void put(int bits, uint32_t value) {
        acc_ = (acc_ << bits) | (value & ((1u << bits) - 1u));
        count_ += bits;
        while (count_ >= 8) {
            count_ -= 8;
            out_.push_back(static_cast<char>((acc_ >> count_) & 0xFF));
        }
        acc_ &= (uint64_t{1} << count_) - 1;
    }
    std::string finish() {
        // Pads the last byte with zero bits.
        if (count_ > 0) put(8 - count_, 0);
        return std::move(out_);
    }
    void reserve(size_t n) { out_.reserve(n); }

  private:
    std::string out_;
    uint64_t acc_ = 0;
    int count_ = 0;
};

// One code table of a block: lengths and codes, or the one symbol a table
// of fewer than two symbols stands for.
struct Table {
    std::vector<uint8_t> len;
    std::vector<uint16_t> code;
    int single = -1;  // >= 0: the table is that symbol alone (no bits per code)

    void build(const std::vector<uint32_t>& freq) {
        len.assign(freq.size(), 0);
        code.assign(freq.size(), 0);
        int used = 0, last = 0;
        for (size_t i = 0; i < freq.size(); ++i)
            if (freq[i]) ++used, last = static_cast<int>(i);
        if (used < 2) {
            // With one used symbol that symbol is kept, with none symbol 0; put then writes no
            // bits, because the decoder learns the symbol from the table header.
            single = used ? last : 0;
            return;
        }
        single = -1;
        len = huffman::CodeLengths(freq, kMaxCodeBits);
        code = huffman::CanonicalCodes(len);
    }
    void put(BitWriter& w, int symbol) const {
        if (single < 0) w.put(len[static_cast<size_t>(symbol)], code[static_cast<size_t>(symbol)]);
    }
};

int bitLength(uint32_t v) {
    int n = 0;
    while (v) ++n, v >>= 1;
    return n;
}

class Encoder {
  public:
    // window_ is 2^dictionaryBits; the np_ distance symbols cover bit lengths 0..dictionaryBits of
    // distance-1; the P-table count takes 4 bits below 16 symbols, else 5; blockCodes is clamped
    // to 1..65535 because the block header stores it in 16 bits.
    Encoder(std::string_view data, const Lh5Params& p)
        : data_(reinterpret_cast<const uint8_t*>(data.data())),
          size_(data.size()),
          window_(size_t{1} << p.dictionaryBits),
          np_(p.dictionaryBits + 1),
          pBit_(p.dictionaryBits + 1 < 16 ? 4 : 5),
          maxChain_(std::max(1, p.maxChain)),
          blockCodes_(static_cast<size_t>(std::clamp(p.blockCodes, 1, 0xFFFF))),
          lazyLength_(p.lazyLength),
          head_(size_t{1} << kHashBits, 0),
          prev_(window_, 0),
          cFreq_(kNC, 0),
          pFreq_(static_cast<size_t>(np_), 0) {
        codes_.reserve(blockCodes_);
        out_.reserve(size_ / 3 + 64);
    }

    std::string run() {
        size_t i = 0;
        Match pending{};
        bool havePending = false;
        while (i < size_) {
            Match m;
            if (havePending) {
                m = pending;  // found (and position i inserted) one step earlier
                havePending = false;
            } else {
                m = find(i);
                insert(i);
            }
            if (m.len < kThreshold) {
                literal(data_[i]);
                ++i;
                continue;
            }
            // A short match is put off one byte when position i+1 has a longer one: a 3-byte match
            // at i and a 5-byte one at i+1 send data_[i] as a literal and take the 5-byte match
            // next round, where it is checked again. Both i and i+1 are already inserted, hence
            // insertion resumes at i+2.
            if (m.len < lazyLength_ && i + 1 < size_) {
                Match next = find(i + 1);
                insert(i + 1);
                if (next.len > m.len) {
                    literal(data_[i]);
                    ++i;
                    pending = next;
                    havePending = true;
                    continue;
                }
                match(m);
                for (size_t k = i + 2; k < i + static_cast<size_t>(m.len); ++k) insert(k);
            } else {
                match(m);
                // Every covered position enters the chains so that later matches can start inside
                // this one.
                for (size_t k = i + 1; k < i + static_cast<size_t>(m.len); ++k) insert(k);
            }
            i += static_cast<size_t>(m.len);
        }
        if (!codes_.empty()) sendBlock();
        return out_.finish();
    }

  private:
    struct Match {
        int len = 0;
        uint32_t dist = 0;  // 1..window
    };
    struct Code {
        uint16_t c;  // literal byte, or 256 + length - 3
        uint16_t p;  // distance - 1 for matches
    };

    uint32_t hashAt(size_t i) const {
        uint32_t v =
            uint32_t{data_[i]} | uint32_t{data_[i + 1]} << 8 | uint32_t{data_[i + 2]} << 16;
        // Multiplicative hash of the next three bytes, keeping its top 15 bits; callers ensure i +
        // 3 <= size_.
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    // Positions are stored plus one; 0 is "none".
    void insert(size_t i) {
        if (i + kThreshold > size_) return;
        uint32_t h = hashAt(i);
        // prev_ is a ring one window long, indexed by position modulo the window, linking each
        // position to the previous one with the same hash.
        prev_[i & (window_ - 1)] = head_[h];
        head_[h] = static_cast<uint32_t>(i + 1);
    }

    size_t matchLength(size_t a, size_t b, size_t limit) const {
        size_t n = 0;
        while (n + 8 <= limit) {
            uint64_t x, y;
            std::memcpy(&x, data_ + a + n, 8);
            std::memcpy(&y, data_ + b + n, 8);
            // With loads in little-endian byte order the lowest set bit of x ^ y lies in the first
            // differing byte, so the trailing-zero count divided by 8 is the number of equal
            // bytes.
            if (x != y) return n + static_cast<size_t>(__builtin_ctzll(x ^ y) / 8);
            n += 8;
        }
        while (n < limit && data_[a + n] == data_[b + n]) ++n;
        return n;
    }

    Match find(size_t i) const {
        Match best;
        if (i + kThreshold > size_) return best;
        const size_t limit = std::min<size_t>(kMaxMatch, size_ - i);
        const size_t lowest = i > window_ ? i - window_ : 0;
        uint32_t stored = head_[hashAt(i)];
        size_t bestLen = kThreshold - 1;
        // Walks at most maxChain_ candidates from the newest back, keeping only positions within
        // one window behind i, so dist runs from 1 to the window size.
        for (int chain = maxChain_; stored != 0 && chain > 0; --chain) {
            size_t cand = stored - 1;
            if (cand < lowest || cand >= i) break;
            // A candidate can beat bestLen only if it agrees at offset bestLen, so that byte is
            // tested before a full comparison; bestLen stays below limit, so the reads stay inside
            // the data.
            if (data_[cand + bestLen] == data_[i + bestLen]) {
                size_t len = matchLength(cand, i, limit);
                if (len > bestLen) {
                    bestLen = len;
                    best.len = static_cast<int>(len);
                    best.dist = static_cast<uint32_t>(i - cand);
                    if (len >= limit) break;
                }
            }
            uint32_t next = prev_[cand & (window_ - 1)];
            // Links must go strictly backwards; a link that does not means the ring slot now holds
            // a newer position, so the chain ends there.
            if (next == 0 || next - 1 >= cand) break;
            stored = next;
        }
        return best;
    }

    void literal(uint8_t c) { add({c, 0}); }
    void match(const Match& m) {
        add({static_cast<uint16_t>(256 + m.len - kThreshold), static_cast<uint16_t>(m.dist - 1)});
    }
    void add(Code code) {
        codes_.push_back(code);
        ++cFreq_[code.c];
        // The distance symbol is the bit length of distance-1: distance 5 gives p=4, bit length 3,
        // symbol 3 and 2 extra bits.
        if (code.c >= 256) ++pFreq_[static_cast<size_t>(bitLength(code.p))];
        if (codes_.size() == blockCodes_) sendBlock();
    }

    // Lengths of a table with 3-bit values, 7 and above continued in unary;
    // after the entry `special` a 2-bit count of zero entries skipped.
    void writePtLen(const std::vector<uint8_t>& len, int n, int nbit, int special) {
        while (n > 0 && len[static_cast<size_t>(n - 1)] == 0) --n;
        out_.put(nbit, static_cast<uint32_t>(n));
        int i = 0;
        while (i < n) {
            int k = len[static_cast<size_t>(i++)];
            if (k <= 6)
                out_.put(3, static_cast<uint32_t>(k));
            else
                out_.put(k - 3, 0xFFFEu);
            // With special 3, lengths 2,3,0,0,4 write 2, 3 and 0, then the 2-bit count 1 for the
            // zero at entry 3; the P table passes -1 and never takes this branch.
            if (i == special) {
                while (i < 6 && len[static_cast<size_t>(i)] == 0) ++i;
                out_.put(2, static_cast<uint32_t>(i - 3));
            }
        }
    }

    // The literal/length lengths as codes of the T table: 0 one zero, 1 a
    // run of 3..18 zeros, 2 a run of 20.., k + 2 the length k.
    template <typename Emit>
    void walkCLen(const std::vector<uint8_t>& cLen, Emit emit) const {
        int n = kNC;
        while (n > 0 && cLen[static_cast<size_t>(n - 1)] == 0) --n;
        int i = 0;
        while (i < n) {
            int k = cLen[static_cast<size_t>(i++)];
            if (k != 0) {
                emit(k + 2, 0, 0);
                continue;
            }
            int count = 1;
            while (i < n && cLen[static_cast<size_t>(i)] == 0) ++i, ++count;
            if (count <= 2) {
                for (int j = 0; j < count; ++j) emit(0, 0, 0);
            } else if (count <= 18) {
                emit(1, 4, count - 3);
            } else if (count == 19) {
                emit(0, 0, 0);
                emit(1, 4, 15);
            } else {
                emit(2, kCBit, count - 20);
            }
        }
    }

    void sendBlock() {
        Table c;
        c.build(cFreq_);
        // Block layout: code count, T table, C count with the C lengths coded through T, P table,
        // then the codes. walkCLen runs twice, counting T frequencies first and then emitting, so
        // both passes produce the same symbol sequence.
        out_.put(16, static_cast<uint32_t>(codes_.size()));
        if (c.single < 0) {
            std::vector<uint32_t> tFreq(kNT, 0);
            walkCLen(c.len, [&](int t, int, int) { ++tFreq[static_cast<size_t>(t)]; });
            Table t;
            t.build(tFreq);
            if (t.single < 0) {
                writePtLen(t.len, kNT, kTBit, 3);
            } else {
                out_.put(kTBit, 0);
                out_.put(kTBit, static_cast<uint32_t>(t.single));
            }
            int n = kNC;
            while (n > 0 && c.len[static_cast<size_t>(n - 1)] == 0) --n;
            out_.put(kCBit, static_cast<uint32_t>(n));
            walkCLen(c.len, [&](int code, int extraBits, int extra) {
                t.put(out_, code);
                if (extraBits) out_.put(extraBits, static_cast<uint32_t>(extra));
            });
        } else {
            // A one-symbol C table is sent as an empty T table (count 0, symbol 0) and a C count
            // of 0 followed by that symbol.
            out_.put(kTBit, 0);
            out_.put(kTBit, 0);
            out_.put(kCBit, 0);
            out_.put(kCBit, static_cast<uint32_t>(c.single));
        }
        Table p;
        p.build(pFreq_);
        if (p.single < 0) {
            writePtLen(p.len, np_, pBit_, -1);
        } else {
            out_.put(pBit_, 0);
            out_.put(pBit_, static_cast<uint32_t>(p.single));
        }
        for (const Code& code : codes_) {
            c.put(out_, code.c);
            if (code.c < 256) continue;
            int bits = bitLength(code.p);
            p.put(out_, bits);
            // The extra bits are the low bits-1 bits of distance-1, whose top bit the symbol
            // already implies; symbols 0 and 1 carry none.
            if (bits > 1) out_.put(bits - 1, code.p);
        }
        // Counts start again from zero for the next block.
        codes_.clear();
        std::fill(cFreq_.begin(), cFreq_.end(), 0);
        std::fill(pFreq_.begin(), pFreq_.end(), 0);
    }

    const uint8_t* data_;
    size_t size_;
    size_t window_;
    int np_, pBit_, maxChain_;
    size_t blockCodes_;
    int lazyLength_;
    std::vector<uint32_t> head_, prev_;
    std::vector<uint32_t> cFreq_, pFreq_;
    std::vector<Code> codes_;
    BitWriter out_;
};

// Table of a reflected CRC: the remainder of each byte value.
template <typename T>
std::array<T, 256> crcTable(T polynomial) {
    std::array<T, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        T r = static_cast<T>(i);
        // Processes the lowest bit first, shifting right, which is the reflected form.
        for (int k = 0; k < 8; ++k) r = static_cast<T>((r & 1) ? (r >> 1) ^ polynomial : r >> 1);
        t[i] = r;
    }
    return t;
}

}  // namespace

std::string CompressLh(std::string_view data, const Lh5Params& params) {
    // Empty input gives no block at all rather than an empty one.
    if (data.empty()) return {};
    return Encoder(data, params).run();
}

uint16_t Crc16(std::string_view data, uint16_t crc) {
    // 0xA001 is 0x8005 bit-reflected; with no inversion, crc is the starting value, and passing an
    // earlier result continues that CRC over more data.
    static const std::array<uint16_t, 256> table = crcTable<uint16_t>(0xA001);
    for (unsigned char b : data) crc = static_cast<uint16_t>(table[(crc ^ b) & 0xFF] ^ (crc >> 8));
    return crc;
}

uint32_t Crc32(std::string_view data, uint32_t crc) {
    static const std::array<uint32_t, 256> table = crcTable<uint32_t>(0xEDB88320u);
    // Inverting before and after makes crc a running value: Crc32(b, Crc32(a)) equals the CRC-32
    // of a followed by b.
    crc = ~crc;
    for (unsigned char b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace lzh
