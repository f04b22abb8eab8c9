/*
 * Builds the two halves of a static Huffman table: CodeLengths turns symbol frequencies into code
 * lengths no longer than a limit, and CanonicalCodes turns such lengths into bit patterns, so a
 * stream needs to carry only the lengths. The lengths CodeLengths returns are the input
 * CanonicalCodes expects, and the two functions share no state.
 */
#include "shared/archive/huffman.h"

#include <algorithm>
#include <numeric>

namespace lzh::huffman {

std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& freq, int maxBits) {
    std::vector<uint8_t> len(freq.size(), 0);
    std::vector<int> leaves;
    for (size_t i = 0; i < freq.size(); ++i)
        if (freq[i]) leaves.push_back(static_cast<int>(i));
    const size_t m = leaves.size();
    if (m < 2) return len;
    // The stable sort keeps equal frequencies in symbol order, so ties always get the same
    // lengths.
    std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) {
        return freq[static_cast<size_t>(a)] < freq[static_cast<size_t>(b)];
    });

    // Two-queue construction: leaves in ascending weight, internal nodes
    // created in ascending weight as well.
    std::vector<uint64_t> weight(2 * m - 1);
    std::vector<size_t> parent(2 * m - 1, 0);
    for (size_t i = 0; i < m; ++i) weight[i] = freq[static_cast<size_t>(leaves[i])];
    size_t nextLeaf = 0, nextNode = m;
    // Takes the lighter of the next leaf and the next internal node, preferring the leaf on a tie;
    // before any node below `made` exists only leaves can be taken. With weights 1,1,2 the first
    // node weighs 2, leaf 2 is taken before it, and the lengths come out 2,2,1.
    auto takeSmallest = [&](size_t made) {
        if (nextLeaf < m && (nextNode >= made || weight[nextLeaf] <= weight[nextNode]))
            return nextLeaf++;
        return nextNode++;
    };
    for (size_t made = m; made < 2 * m - 1; ++made) {
        size_t a = takeSmallest(made);
        size_t b = takeSmallest(made);
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = made;
    }
    std::vector<int> depth(2 * m - 1, 0);
    // Every parent has a higher index than its children, so walking down from the root sets each
    // parent's depth first; the root keeps depth 0.
    for (size_t node = 2 * m - 2; node-- > 0;) depth[node] = depth[parent[node]] + 1;

    // Lengths per depth, the deep ones cut to maxBits, then leaves moved
    // down until the code is complete again (the way LHa limits them).
    std::vector<long> count(static_cast<size_t>(maxBits) + 1, 0);
    for (size_t i = 0; i < m; ++i) ++count[static_cast<size_t>(std::min(depth[i], maxBits))];
    long long kraft = 0;
    for (int l = 1; l <= maxBits; ++l)
        kraft += static_cast<long long>(count[static_cast<size_t>(l)]) << (maxBits - l);
    // Each pass drops one leaf at maxBits and splits the deepest shorter leaf into two one level
    // lower, which keeps the leaf count and lowers the scaled Kraft sum by exactly 1, until it
    // equals 2^maxBits.
    for (long long over = kraft - (1LL << maxBits);
         over > 0 && count[static_cast<size_t>(maxBits)] > 0; --over) {
        --count[static_cast<size_t>(maxBits)];
        for (int l = maxBits - 1; l > 0; --l) {
            if (count[static_cast<size_t>(l)]) {
                --count[static_cast<size_t>(l)];
                count[static_cast<size_t>(l) + 1] += 2;
                break;
            }
        }
    }
    // The least frequent leaves take the longest codes.
    size_t leaf = 0;
    for (int l = maxBits; l >= 1; --l)
        for (long k = 0; k < count[static_cast<size_t>(l)]; ++k)
            len[static_cast<size_t>(leaves[leaf++])] = static_cast<uint8_t>(l);
    return len;
}

std::vector<uint16_t> CanonicalCodes(const std::vector<uint8_t>& len) {
    int maxBits = 0;
    for (uint8_t l : len) maxBits = std::max<int>(maxBits, l);
    std::vector<uint32_t> count(static_cast<size_t>(maxBits) + 2, 0),
        next(static_cast<size_t>(maxBits) + 2, 0);
    for (uint8_t l : len)
        if (l) ++count[l];
    // next[l] is the first code of length l. Lengths A=2, B=2, C=1 give next[1]=0 and next[2]=2,
    // so C is 0, A is 10 and B is 11.
    for (int l = 1; l <= maxBits; ++l)
        next[static_cast<size_t>(l) + 1] =
            (next[static_cast<size_t>(l)] + count[static_cast<size_t>(l)]) << 1;
    std::vector<uint16_t> code(len.size(), 0);
    for (size_t s = 0; s < len.size(); ++s)
        if (len[s]) code[s] = static_cast<uint16_t>(next[len[s]]++);
    return code;
}

}  // namespace lzh::huffman
