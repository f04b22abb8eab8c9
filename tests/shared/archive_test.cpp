// LZH archives (our writer, libarchive and lhasa as readers, archives of
// another LZH tool) and the odds archive operations of both programs.
// Every folder of these tests has a blank in its name.
#include "shared/archive/archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "shared/archive/huffman.h"
#include "shared/archive/lzh.h"
#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/ini.h"
#include "tests/shared/test_files.h"
#include "tests/support/odds_files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testfiles::Read;
using testfiles::Write;
// Files by name with their bytes; printed as names, sizes and CRCs.
struct Files : std::map<std::string, std::string> {
    using map::map;
};
// Google Test finds this PrintTo by argument-dependent lookup on Files, so a failed comparison
// prints each file as its name, byte count and CRC-32 instead of dumping raw bytes. std::dec
// restores decimal output after each CRC.
void PrintTo(const Files& files, std::ostream* os) {
    for (const auto& [name, bytes] : files)
        *os << "\n  " << name << " (" << bytes.size() << " bytes, crc " << std::hex
            << lzh::Crc32(bytes) << std::dec << ")";
}

// Fixture root from the build's OVAT_TEST_FIXTURES macro. The fixture archives sit directly below
// lzh/, and the files they were made from sit in lzh/files/.
const std::string kFixtures = std::string(OVAT_TEST_FIXTURES) + "/lzh/";

// Creates the folder and any missing parents below the test's temporary folder. Calling it again
// for an existing folder is harmless. The result ends in "/" so callers can append a file name
// directly.
std::string folderIn(const testsupport::TempFolder& t, const std::string& name) {
    fs::create_directories(t.path() / name);
    return (t.path() / name).string() + "/";
}

// The regular files below a folder (relative names) with their bytes.
Files filesBelow(const std::string& folder) {
    Files out;
    // With an error_code, a folder that does not exist gives an empty map instead of throwing.
    // Tests rely on this to expect "nothing there" for folders such as Tmp/ or the work folder
    // that may never have been created. Keys are relative paths, for example "a/b.txt" for a file
    // in a subfolder.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            out[fs::relative(it->path(), folder).string()] = Read(it->path().string());
    return out;
}

// Names of the regular files directly in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    // Only direct entries are listed, so year subfolders such as 2007/ and their contents are left
    // out.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Returns its input so a test can write the files and keep them as the expected map in one
// statement.
Files writeFiles(const std::string& folder, const Files& files) {
    for (const auto& [name, bytes] : files) Write(folder + name, bytes);
    return files;
}

// Odds-like text: snapshots of quinella odds that drift a little.
std::string oddsText(int snapshots, int seed) {
    // The output is deterministic for a given seed. Snapshot s has a header time of hour 10 + s/60
    // and minute 10 + s%50, so s = 0 gives "10:10" and s = 29 gives "10:39". Every pair
    // combination gets odds of p%97 plus a jitter of 0 to 2, with one random decimal digit. Lines
    // end in CRLF. The repeated headers and near-identical rows give the coder many long matches.
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::string out;
    for (int s = 0; s < snapshots; ++s) {
        odds::OddsLine l(odds::OddsKind::Uma, 16);
        l.SetHeader("大井", 11,
                    std::to_string(10 + s / 60) + ":" + std::to_string(10 + s % 50) + "現在");
        for (int p = 1; p <= odds::ComboCount(odds::ComboOrder::Pair, 16); ++p)
            l.SetOdds(odds::ComboAt(odds::ComboOrder::Pair, p, 16),
                      std::to_string(p % 97 + static_cast<int>(rng() % 3)) + "." +
                          std::to_string(rng() % 10));
        out += l.Bytes() + "\r\n";
    }
    return out;
}

std::string randomBytes(size_t n, unsigned seed) {
    // Each byte is the low byte of one Mersenne Twister output. This leaves almost no redundancy,
    // so the packer stores such data rather than compressing it.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// Data that tests the coder: stored and compressed members, long and
// far matches, single-symbol tables, skewed literal frequencies.
Files sampleFiles() {
    // The final layout is A(6000) B(3000) A[0,5000) A(6000), 20000 bytes in all. The right-hand
    // side is built from the original 6000 bytes before the append.
    std::string far = randomBytes(6000, 7);
    far += randomBytes(3000, 8) + far.substr(0, 5000) + far;  // matches up to 9000 back
    std::string skewed;
    std::mt19937 rng(3);
    // With p = 0.45, 'a' has about 45% of the bytes and 'b' about 25%, each further letter rarer.
    // The cap at 60 bounds the alphabet to 61 symbols, which gives strongly unequal code lengths.
    std::geometric_distribution<int> geo(0.45);
    for (int i = 0; i < 200000; ++i)
        skewed.push_back(static_cast<char>('a' + std::min(geo(rng), 60)));
    // Keys are UTF-8 names. The set covers a zero-length file, a one-byte file, a CP932 name with
    // CP932 content, a 70000-byte single-character run, incompressible bytes, far matches and
    // skewed frequencies.
    return {{"大井20081225S11.uma", oddsText(30, 1)},
            {"empty.den", ""},
            {"one.txt", "x"},
            {"出馬表.txt", cp932::fromUtf8("出馬表 ｵｵｲﾌﾞﾙｰ\r\n")},
            {"same.sei", std::string(70000, ' ')},
            {"random.bin", randomBytes(20000, 5)},
            {"far.bin", far},
            {"skewed.txt", skewed}};
}

// The member name is the bare file name and the source path is folder + name. Order follows the
// map's key order.
std::vector<lzh::Source> sourcesOf(const std::string& folder, const Files& files) {
    std::vector<lzh::Source> out;
    for (const auto& [name, bytes] : files) out.push_back({name, folder + name});
    return out;
}

// Single quotes keep the shell from splitting paths, and every folder in these tests has a blank
// in its name.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

bool haveLhasa() {
    // `command -v` exits 0 only when the program is found, and std::system returns the shell's
    // status.
    return std::system("command -v lhasa >/dev/null 2>&1") == 0;
}

// Extracts with Debian's lhasa into `folder`; names come out as CP932 bytes.
bool lhasaExtract(const std::string& archive, const std::string& folder) {
    // The cd makes lhasa extract relative to `folder`. Because of &&, extraction runs only if the
    // test pass succeeds, and the result is true only if both steps exit 0. All output is
    // discarded.
    return std::system(("cd " + quoted(folder) + " && lhasa t " + quoted(archive) +
                        " >/dev/null 2>&1 && lhasa xq " + quoted(archive) + " >/dev/null 2>&1")
                           .c_str()) == 0;
}

// --- Damage done to an archive ------------------------------------------------

uint32_t le16(const std::string& s, size_t at) {
    // Little-endian read. The unsigned char casts stop bytes of 0x80 or more from sign-extending;
    // bytes 0x34 0x12 give 0x1234.
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
uint32_t le32(const std::string& s, size_t at) {
    // Composes two 16-bit reads, low half first.
    return le16(s, at) | le16(s, at + 2) << 16;
}

// A label for SCOPED_TRACE and a mutation applied in place to the archive bytes.
struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
};

// On archives we write (level-2 headers: whole size at 0, packed size at 7,
// data CRC at 21, header CRC at 27, the data right after the header).
std::vector<Damage> damages() {
    // In a level-2 header the first two bytes give its whole size, so this is the offset of the
    // first member's data. Adding that member's packed size (le32 at 7) reaches the second header,
    // and "+ 3" lands inside its method id. "data byte flipped" hits the middle of the first
    // member's packed data.
    auto dataStart = [](const std::string& a) { return le16(a, 0); };
    return {
        {"cut in half", [](std::string& a) { a.resize(a.size() / 2); }},
        {"last data bytes cut", [](std::string& a) { a.resize(a.size() - 3); }},
        {"data byte flipped", [&](std::string& a) { a[dataStart(a) + le32(a, 7) / 2] ^= 0x5A; }},
        {"header byte flipped", [](std::string& a) { a[30] ^= 0x01; }},
        {"second header flipped",
         [&](std::string& a) { a[dataStart(a) + le32(a, 7) + 3] ^= 0x10; }},
        {"data CRC wrong, header CRC fixed",
         [](std::string& a) {
             // Damages only the stored data CRC, then recomputes the CRC-16 over the whole first
             // header with its own CRC field zeroed. The header then checks out, so only the check
             // of the unpacked data against its CRC can catch this damage.
             a[21] ^= 0x01;
             a[27] = a[28] = 0;
             const uint16_t crc = lzh::Crc16(std::string_view(a).substr(0, le16(a, 0)));
             a[27] = static_cast<char>(crc & 0xFF);
             a[28] = static_cast<char>(crc >> 8);
         }},
        {"bytes before the first header", [](std::string& a) { a.insert(0, "MZ\x90\x00garbage"); }},
        {"not an archive", [](std::string& a) { a = "大井 11R\r\n"; }},
    };
}

// A level-0 member stored as it is, with any name bytes.
std::string levelZeroMember(std::string_view name, std::string_view data) {
    // Header body: method id, packed and original size (equal, since the data is stored), MS-DOS
    // time stamp, attribute, level, name length byte, name, data CRC-16. Two bytes go in front:
    // the body length and the low byte of the sum of its bytes. For "ok.txt" the body is
    // 5+4+4+4+1+1+1+6+2 = 28 bytes. The name length is a single byte, and callers end the archive
    // with a '\0' header size.
    std::string h = "-lh0-";
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(static_cast<uint32_t>(data.size()));
    put32(static_cast<uint32_t>(data.size()));
    put32(0x39990000);  // 2008-12-25 00:00 (MS-DOS date and time)
    h.push_back(0x20);
    h.push_back(0);  // level
    h.push_back(static_cast<char>(name.size()));
    h += name;
    const uint16_t crc = lzh::Crc16(data);
    h.push_back(static_cast<char>(crc & 0xFF));
    h.push_back(static_cast<char>(crc >> 8));
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    return std::string(1, static_cast<char>(h.size())) + static_cast<char>(sum & 0xFF) + h +
           std::string(data);
}

// ============================================================================
// The archive layer

TEST(LzhCodes, LengthsStayWithinSixteenBitsAndComplete) {
    // Fibonacci frequencies make the deepest Huffman trees.
    std::vector<uint32_t> fib = {1, 1};
    while (fib.size() < 30) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
    // Fibonacci frequencies over 30 symbols would need depth 29 without a limit, so the 16-bit cap
    // must bind. The sparse table checks that zero-frequency symbols get no code. For 510 equal
    // frequencies, Kraft's sum gives 2x + (510 − x) = 512, so x = 2 codes of 8 bits and 508 of 9
    // bits.
    for (const auto& freq :
         {fib, std::vector<uint32_t>{5, 0, 1, 0, 0, 9}, std::vector<uint32_t>(510, 3)}) {
        const auto len = lzh::huffman::CodeLengths(freq, 16);
        double kraft = 0;
        for (size_t i = 0; i < len.size(); ++i) {
            // A symbol gets a code length exactly when its frequency is non-zero.
            EXPECT_EQ(len[i] == 0, freq[i] == 0) << i;
            EXPECT_LE(len[i], 16);
            if (len[i]) kraft += std::ldexp(1.0, -len[i]);
        }
        // Sums of powers of two are exact in double, so equality with 1 means the code is complete
        // and leaves no code space unused.
        EXPECT_DOUBLE_EQ(kraft, 1.0);
        const auto code = lzh::huffman::CanonicalCodes(len);
        for (size_t i = 0; i < len.size(); ++i)  // no code is the prefix of another
            for (size_t j = 0; j < len.size(); ++j)
                if (i != j && len[i] && len[j] && len[i] <= len[j]) {
                    // Shifting the longer code right by the length difference leaves its first
                    // len[i] bits. These must differ from code i. For equal lengths the shift is
                    // 0, so the codes themselves must differ.
                    EXPECT_NE(code[j] >> (len[j] - len[i]), code[i]) << i << " " << j;
                }
    }
}

// Each test of this suite runs once per compression method.
class LzhMethods : public ::testing::TestWithParam<lzh::Method> {};

TEST_P(LzhMethods, PackedFilesReadBackAndExtractByteIdentical) {
    testsupport::TempFolder t;
    const std::string src = folderIn(t, "source files"), out = folderIn(t, "out folder");
    const Files files = writeFiles(src, sampleFiles());
    const std::string archive = (t.path() / "my archive.lzh").string();

    // The full round trip: pack, verify every member, then extract into a separate folder.
    const lzh::PackResult packed = lzh::Pack(archive, sourcesOf(src, files), GetParam());
    ASSERT_TRUE(packed.ok) << packed.error;
    std::map<std::string, std::string> methods;
    for (const auto& m : packed.members) methods[m.name] = m.method;
    // Every compressible member must use the method that was asked for. Only the empty and
    // incompressible members fall back to stored.
    const std::string lh = GetParam() == lzh::Method::Lh7 ? "-lh7-" : "-lh5-";
    EXPECT_EQ(methods["empty.den"], "-lh0-");
    EXPECT_EQ(methods["random.bin"], "-lh0-");  // not smaller compressed: stored
    EXPECT_EQ(methods["大井20081225S11.uma"], lh);
    EXPECT_EQ(methods["far.bin"], lh);

    const lzh::ListResult read = lzh::Verify(archive);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.members.size(), packed.members.size());
    // Verify reports the members in the order Pack wrote them, each with the same CRC-32.
    for (size_t i = 0; i < read.members.size(); ++i) {
        EXPECT_EQ(read.members[i].name, packed.members[i].name);
        EXPECT_EQ(read.members[i].crc32, packed.members[i].crc32) << read.members[i].name;
    }
    const lzh::ExtractResult x = lzh::Extract(archive, out);
    ASSERT_TRUE(x.ok) << x.error;
    // The extracted names come back as UTF-8 file names matching the source names, including the
    // CP932-encoded one and the zero-length file.
    EXPECT_EQ(filesBelow(out), files);
}

TEST_P(LzhMethods, LhasaListsAndExtractsOurArchives) {
    if (!haveLhasa()) GTEST_SKIP() << "lhasa is not installed (scripts/setup installs it)";
    testsupport::TempFolder t;
    const std::string src = folderIn(t, "source files"), out = folderIn(t, "lhasa out");
    const Files files = writeFiles(src, sampleFiles());
    const std::string archive = (t.path() / "my archive.lzh").string();
    ASSERT_TRUE(lzh::Pack(archive, sourcesOf(src, files), GetParam()).ok);

    ASSERT_TRUE(lhasaExtract(archive, out));
    Files expected;  // lhasa names the files with the archive's CP932 bytes
    for (const auto& [name, bytes] : files) expected[cp932::fromUtf8(name)] = bytes;
    EXPECT_EQ(filesBelow(out), expected);
}

// Gives the instantiations readable suffixes, "lh5" and "lh7", instead of indexes.
INSTANTIATE_TEST_SUITE_P(Methods, LzhMethods, ::testing::Values(lzh::Method::Lh5, lzh::Method::Lh7),
                         [](const auto& info) {
                             return info.param == lzh::Method::Lh5 ? "lh5" : "lh7";
                         });

TEST(Lzh, ArchivesOfAnotherToolExtract) {
    // Made by jlha-utils (lh5 and lh7, header levels 0 to 2) from files/.
    const Files originals = filesBelow(kFixtures + "files/");
    // Four originals, one of them inside a subfolder; the list below shows its member name with
    // "/" between folder and file.
    ASSERT_EQ(originals.size(), 4u);
    // Covers both methods and header levels 0, 1 and 2. Each must list the same four names in the
    // same order and extract to the same bytes.
    for (const char* fixture :
         {"jlha-lh5-level0.lzh", "jlha-lh7-level1.lzh", "jlha-lh5-level2.lzh"}) {
        SCOPED_TRACE(fixture);
        testsupport::TempFolder t;
        const std::string out = folderIn(t, "out folder");
        const lzh::ListResult list = lzh::List(kFixtures + fixture);
        ASSERT_TRUE(list.ok) << list.error;
        std::vector<std::string> names;
        for (const auto& m : list.members) names.push_back(m.name);
        EXPECT_EQ(names, (std::vector<std::string>{"大井20081225S11.tan", "大井20081225S11.uma",
                                                   "出馬表.txt", "過去/船橋20081226S01.den"}));
        const lzh::ExtractResult x = lzh::Extract(kFixtures + fixture, out);
        ASSERT_TRUE(x.ok) << x.error;
        EXPECT_EQ(filesBelow(out), originals);
    }
}

TEST(Lzh, PackRefusesWhatCannotBeAMember) {
    testsupport::TempFolder t;
    const std::string src = folderIn(t, "source files");
    Write(src + "a.tan", "odds");
    const std::string archive = (t.path() / "x.lzh").string();
    Write(archive, "old archive");
    // Refused in turn: a name with a path separator, an empty name, a name with no CP932 form, a
    // duplicate name, and a source file that does not exist. In the last two cases the first
    // source is valid, so the refusal must come before anything replaces the archive.
    const std::vector<std::vector<lzh::Source>> refused = {
        {{"sub/a.tan", src + "a.tan"}},
        {{"", src + "a.tan"}},
        {{"①②😀.tan", src + "a.tan"}},  // no CP932 form
        {{"a.tan", src + "a.tan"}, {"a.tan", src + "a.tan"}},
        {{"a.tan", src + "a.tan"}, {"b.tan", src + "missing.tan"}},
    };
    for (const auto& sources : refused) {
        const lzh::PackResult r = lzh::Pack(archive, sources);
        EXPECT_FALSE(r.ok) << sources.back().name;
        EXPECT_FALSE(r.error.empty());
        // Checked after every refused set: the existing file at the archive path keeps its bytes.
        EXPECT_EQ(Read(archive), "old archive");  // left as it was
    }
}

TEST(Lzh, DamagedArchivesFailAndExtractNothing) {
    testsupport::TempFolder t;
    const std::string src = folderIn(t, "source files"), out = folderIn(t, "out folder");
    const Files files = writeFiles(
        src, {{"大井20081225S01.uma", oddsText(20, 1)}, {"大井20081225S02.uma", oddsText(20, 2)}});
    const std::string good = (t.path() / "good.lzh").string();
    ASSERT_TRUE(lzh::Pack(good, sourcesOf(src, files)).ok);
    // This file must survive every failed extraction unchanged, and nothing may be added beside
    // it.
    Write(out + "already here.txt", "mine");
    // Some damages leave the first member intact (second header flipped, last bytes cut). Because
    // nothing may be extracted even then, Extract must check the whole archive before it writes
    // any file.
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.what);
        std::string bytes = Read(good);
        d.apply(bytes);
        const std::string bad = (t.path() / "bad archive.lzh").string();
        Write(bad, bytes);
        const lzh::ListResult v = lzh::Verify(bad);
        EXPECT_FALSE(v.ok);
        // A failed Verify returns no members at all, not the ones it read before the damage.
        EXPECT_TRUE(v.members.empty());
        const lzh::ExtractResult x = lzh::Extract(bad, out);
        EXPECT_FALSE(x.ok);
        // The error names the archive file.
        EXPECT_NE(x.error.find("bad archive.lzh"), std::string::npos) << x.error;
        EXPECT_EQ(filesBelow(out), (Files{{"already here.txt", "mine"}}));
    }

    // A FIFO in place of the archive is refused at once, not waited on.
    const std::string fifo = (t.path() / "fifo.lzh").string();
    // Opening a FIFO for reading blocks until a writer appears, so Verify must reject it by file
    // type. The error text is matched as a substring.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const lzh::ListResult f = lzh::Verify(fifo);
    EXPECT_FALSE(f.ok);
    EXPECT_NE(f.error.find("通常のファイルではありません"), std::string::npos) << f.error;
    EXPECT_FALSE(lzh::Extract(fifo, out).ok);
    EXPECT_EQ(filesBelow(out), (Files{{"already here.txt", "mine"}}));
}

TEST(Lzh, MemberPathsNeverLeaveTheFolder) {
    testsupport::TempFolder t;
    // The output folder is nested in "deep" so that filesBelow(outside) also covers every place a
    // climbing name could reach.
    const std::string out = folderIn(t, "deep/out folder");
    const std::string outside = (t.path() / "deep").string() + "/";
    // Names that step up with "/" or "\", mix both, are absolute in either style, or carry a drive
    // letter.
    for (const char* name : {"../evil.txt", "..\\evil.txt", "sub/../../evil.txt",
                             "/tmp/ovat-evil.txt", "\\ovat-evil.txt", "C:evil.txt"}) {
        SCOPED_TRACE(name);
        const std::string archive = (t.path() / "evil.lzh").string();
        // The valid member comes first. Since the output must stay empty, the whole archive is
        // rejected before "ok.txt" is written. The error must name the offending member.
        Write(archive, levelZeroMember("ok.txt", "fine") + levelZeroMember(name, "evil") + '\0');
        const lzh::ExtractResult x = lzh::Extract(archive, out);
        EXPECT_FALSE(x.ok);
        EXPECT_NE(x.error.find("evil.txt"), std::string::npos) << x.error;
        EXPECT_TRUE(filesBelow(out).empty());
        EXPECT_EQ(filesBelow(outside).size(), 0u);
        // Covers the absolute-path case, which would land outside the temporary folder altogether.
        EXPECT_FALSE(fs::exists("/tmp/ovat-evil.txt"));
    }
    // A plain folder inside the archive is fine.
    const std::string archive = (t.path() / "plain.lzh").string();
    // A "\" inside a member name is treated as a folder separator within the output folder, so the
    // file comes out as a/b.txt.
    Write(archive, levelZeroMember("a\\b.txt", "inside") + '\0');
    const lzh::ExtractResult x = lzh::Extract(archive, out);
    ASSERT_TRUE(x.ok) << x.error;
    EXPECT_EQ(filesBelow(out), (Files{{"a/b.txt", "inside"}}));
}

// ============================================================================
// The odds archive operations

using namespace オッズ保存;

// Only venue and race vary. The other fields are fixed values for a single race day.
schedule::InfoLine scheduleLine(const std::string& venue, int race) {
    schedule::InfoLine l;
    l.dayGroup = "1";
    l.serial = "1";
    l.date = "2008年12月25日";
    l.timeStamp = "10:30";
    l.venue = venue;
    l.venueCode = "33";
    l.round = "15";
    l.dayOfMeeting = "04";
    l.race = std::to_string(race) + "R";
    l.postTime = "15:00";
    l.raceName = "Ｃ２";
    return l;
}

// Records each UI callback's messages in call order.
struct Asked {
    std::vector<std::string> questions, infos, errors, statuses;
};

class OddsArchive : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock is fixed to a local time on the day after the meetings used by these tests.
        clock_::SetNow([] { return clock_::MakeLocal(2008, 12, 26, 12, 0); });
        ctx.oddsFolder = folderIn(t, "odds folder");
        ctx.archiveFolder = folderIn(t, "lzh folder");
        // The work folder alone is not created. The code under test must make it, and
        // WorkFolderMustBeOurOwn puts a symbolic link in its place.
        ctx.workFolder = (t.path() / "work folder").string() + "/";
        ctx.programFolder = folderIn(t, "program folder");
        ctx.betFolder = folderIn(t, "bet folder");
        ctx.logFolder = folderIn(t, "log folder");
        year = folderIn(t, "odds folder/2008");
        std::vector<std::string> lines;
        // Six lines, two races for each of three venues. The loaded schedule counts three, one per
        // venue.
        for (const char* venue : {"大井", "船橋", "川崎"})
            for (int r = 1; r <= 2; ++r)
                lines.push_back(schedule::OvatinfoLine(scheduleLine(venue, r)));
        ASSERT_TRUE(schedule::WriteOvatinfo(ctx.programFolder + "Ovatinfo.txt", lines));
        std::vector<std::string> skipped;
        sched.Load(ctx.programFolder + "Ovatinfo.txt", {}, skipped);
        ASSERT_EQ(sched.Count(), 3);
        ctx.schedule = &sched;
        ctx.ui.status = [this](const std::string& s) { asked.statuses.push_back(s); };
        // Returns `answer` as it is at call time, so a test can change the reply between calls.
        ctx.ui.ask = [this](const std::string& q) {
            asked.questions.push_back(q);
            return answer;
        };
        ctx.ui.info = [this](const std::string& s) { asked.infos.push_back(s); };
        ctx.ui.error = [this](const std::string& s) { asked.errors.push_back(s); };
    }
    // Passing nullptr restores the normal clock so later tests do not see the fixed time.
    void TearDown() override { clock_::SetNow(nullptr); }

    // The files of a meeting in the year folder: odds of two races, a race
    // card and a result, the payouts and the trifecta list of the meeting.
    Files meeting(const std::string& key, int seed) {
        // Eight files per meeting: three per race for two races, plus the payouts and the trifecta
        // list. Keys are bare names like key + "S01.tan". The .tan bytes are read back after
        // AppendSnapshots writes them.
        Files f;
        for (int r = 1; r <= 2; ++r) {
            const std::string stem = year + key + "S0" + std::to_string(r);
            testsupport::AppendSnapshots(odds::OddsKind::Tan, 12, stem + ".tan",
                                         {"10:30現在", "10:45現在"}, {}, r);
            f[key + "S0" + std::to_string(r) + ".tan"] = Read(stem + ".tan");
            f[key + "S0" + std::to_string(r) + ".uma"] = oddsText(5, seed + r);
            f[key + "S0" + std::to_string(r) + ".den"] = cp932::fromUtf8("出馬表 " + key + "\r\n");
        }
        f[key + ".pay"] = cp932::fromUtf8("払戻 " + key + "\r\n");
        f[key + ".den3"] = cp932::fromUtf8("三連単 " + key + "\r\n");
        writeFiles(year, f);
        return f;
    }

    Files inYear() const { return filesBelow(year); }
    // Extracts into a scratch folder, reads it, then deletes it so the next call starts empty.
    // With EXPECT rather than ASSERT, a failed extraction shows up as an empty map in the
    // comparison that follows.
    Files inArchive(const std::string& name) {
        const std::string out = folderIn(t, "archive contents");
        EXPECT_TRUE(lzh::Extract(ctx.archiveFolder + name, out).ok) << name;
        Files files = filesBelow(out);
        fs::remove_all(out);
        return files;
    }

    testsupport::TempFolder t;
    Context ctx;
    schedule::MeetingSchedule sched;
    std::string year;
    Asked asked;
    bool answer = true;
};

// map::insert does not overwrite, so on a duplicate name the entry from `a` wins.
Files with(Files a, const Files& b) {
    a.insert(b.begin(), b.end());
    return a;
}

TEST_F(OddsArchive, DayMeetingsPackAndUnpackByteIdentical) {
    const Files oi = meeting("大井20081225", 1), fu = meeting("船橋20081225", 2);
    const std::string schedule = Read(ctx.programFolder + "Ovatinfo.txt");
    // Each program saves over the archives from the round before, so the second round also covers
    // saving onto existing archives.
    for (Program program : {Program::Quorin, Program::Tessaro}) {
        SCOPED_TRACE(program == Program::Quorin ? "Quorin" : "Tessaro");
        ctx.program = program;
        const Report saved = Archive_Save(ctx, 0);
        ASSERT_TRUE(saved.ok) << ::testing::PrintToString(saved.errors);
        // 川崎 has no race file: no archive. The schedule copy goes into the
        // first archive of its date only.
        EXPECT_EQ(saved.done, (std::vector<std::string>{ctx.archiveFolder + "大井20081225S.lzh",
                                                        ctx.archiveFolder + "船橋20081225S.lzh"}));
        EXPECT_EQ(inArchive("大井20081225S.lzh"), with(oi, {{"20081225.txt", schedule}}));
        EXPECT_EQ(inArchive("船橋20081225S.lzh"), fu);
        // Status starts with the loading message and ends with an empty string that clears it.
        EXPECT_EQ(asked.statuses.front(), "保存オッズ読み込み中");
        EXPECT_EQ(asked.statuses.back(), "");
        EXPECT_TRUE(filesBelow(ctx.workFolder).empty());

        // Viewing: into "Tmp/".
        Report viewed = Archive_Extract(ctx, "船橋20081225S.lzh", 0);
        ASSERT_TRUE(viewed.ok);
        EXPECT_EQ(filesBelow(ctx.archiveFolder + "Tmp/"), fu);

        // Back into the odds folder after the year folder was emptied.
        fs::remove_all(year);
        // Works through the meetings of the schedule, not the files present. 川崎 has an entry but
        // no archive, so it is reported in `kept` and does not fail the run.
        const Report back = Archive_ExtractMeetings(ctx);
        EXPECT_TRUE(back.ok) << ::testing::PrintToString(back.errors);
        EXPECT_EQ(back.kept,
                  (std::vector<std::string>{"川崎20081225S.lzh: 圧縮ファイルがありません"}));
        Files expected = with(oi, fu);
        if (program == Program::Tessaro)  // Quorin places only the race and meeting files
            expected["20081225.txt"] = schedule;
        EXPECT_EQ(inYear(), expected);
        EXPECT_TRUE(filesBelow(ctx.workFolder).empty());
        // Removes the schedule copy that only Tessaro restores, so both rounds start from the same
        // year folder.
        fs::remove(year + "20081225.txt");
        // Quorin's preparation clears "Tmp/" of race files.
        Archive_Prepare(ctx);
        EXPECT_EQ(filesBelow(ctx.archiveFolder + "Tmp/").empty(), program == Program::Quorin);
        // Empties Tmp/ so the next program's round begins without viewed files.
        Archive_ClearTmp(ctx);
    }
}

TEST_F(OddsArchive, OurMeetingArchiveExtractsWithLhasa) {
    if (!haveLhasa()) GTEST_SKIP() << "lhasa is not installed (scripts/setup installs it)";
    const Files oi = meeting("大井20081225", 1);
    ASSERT_TRUE(Archive_Save(ctx, 0).ok);
    const std::string out = folderIn(t, "lhasa out");
    ASSERT_TRUE(lhasaExtract(ctx.archiveFolder + "大井20081225S.lzh", out));
    Files expected;
    for (const auto& [name, bytes] : oi) expected[cp932::fromUtf8(name)] = bytes;
    expected["20081225.txt"] = Read(ctx.programFolder + "Ovatinfo.txt");
    EXPECT_EQ(filesBelow(out), expected);
}

// Mode 1 goes by the files of the year folder, so 川崎's meeting is packed although the schedule has
// no entry for it.
TEST_F(OddsArchive, YearSaveTakesEveryMeetingOfThisYear) {
    const Files oi = meeting("大井20081225", 1), ka = meeting("川崎20081102", 3);
    Write(year + "noprefix.tan", "x");  // no "S": no meeting
    const Report r = Archive_Save(ctx, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.done, (std::vector<std::string>{ctx.archiveFolder + "大井20081225S.lzh",
                                                ctx.archiveFolder + "川崎20081102S.lzh"}));
    EXPECT_EQ(inArchive("川崎20081102S.lzh"), ka);
    // Mode 1 adds no schedule copy to the archive.
    EXPECT_EQ(inArchive("大井20081225S.lzh"), oi);  // no schedule copy in mode 1
}

TEST_F(OddsArchive, SavingAgainKeepsWhatOnlyTheOldArchiveHolds) {
    Files oi = meeting("大井20081225", 1);
    ASSERT_TRUE(Archive_Save(ctx, 1).ok);
    const std::string gone = "大井20081225S01.uma";
    // Deletes a file that only the old archive still holds and grows another file, then saves
    // again. The new archive must keep the deleted file from the old archive and take the grown
    // one from the folder.
    fs::remove(year + gone);
    oi["大井20081225S02.tan"] += oi["大井20081225S02.tan"];  // more snapshots since
    Write(year + "大井20081225S02.tan", oi["大井20081225S02.tan"]);
    ASSERT_TRUE(Archive_Save(ctx, 1).ok);
    EXPECT_EQ(inArchive("大井20081225S.lzh"), oi);
}

TEST_F(OddsArchive, DamagedArchivesAreNeitherReplacedNorUnpacked) {
    const Files oi = meeting("大井20081225", 1);
    ASSERT_TRUE(Archive_Save(ctx, 1).ok);
    const std::string archive = ctx.archiveFolder + "大井20081225S.lzh";
    const std::string good = Read(archive);
    fs::remove_all(year);
    fs::create_directories(year);
    // The year folder holds just one file of this meeting, with bytes newer than the archive's, so
    // it must survive every failed extraction.
    Write(year + "大井20081225S01.tan", oi.at("大井20081225S01.tan") + "newer");
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.what);
        std::string bytes = good;
        d.apply(bytes);
        Write(archive, bytes);
        // Both destinations, Tmp/ for viewing and the year folder, must fail with a single error
        // naming the archive. Neither the work folder nor Tmp/ may keep anything.
        for (int destination : {0, 1}) {
            const Report r = Archive_Extract(ctx, "大井20081225S.lzh", destination);
            EXPECT_FALSE(r.ok);
            ASSERT_EQ(r.errors.size(), 1u);
            EXPECT_NE(r.errors[0].find("大井20081225S.lzh"), std::string::npos) << r.errors[0];
            EXPECT_TRUE(r.done.empty());
            EXPECT_TRUE(filesBelow(ctx.workFolder).empty());
            EXPECT_TRUE(filesBelow(ctx.archiveFolder + "Tmp/").empty());
            EXPECT_EQ(inYear().size(), 1u);
        }
        // Saving does not put a new archive over one it cannot read back.
        asked.errors.clear();
        // The year folder still has a file for this meeting, so saving reads the old archive to
        // merge with it. When that read fails, the damaged bytes stay in place and one UI error
        // names the archive.
        const Report s = Archive_Save(ctx, 1);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(Read(archive), bytes);
        ASSERT_EQ(asked.errors.size(), 1u);
        EXPECT_NE(asked.errors[0].find("大井20081225S.lzh"), std::string::npos);
    }
}

TEST_F(OddsArchive, UnpackingLeavesDifferingOddsFilesAlone) {
    Files oi = meeting("大井20081225", 1);
    ASSERT_TRUE(Archive_Save(ctx, 1).ok);
    // An existing file whose bytes differ from its member is kept and reported with its full path.
    // A missing file (the S02 race card) is restored. Identical files are left as they are.
    Write(year + "大井20081225S01.tan", "collected later");
    fs::remove(year + "大井20081225S02.den");
    const Report r = Archive_Extract(ctx, "大井20081225S.lzh", 1);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.kept,
              (std::vector<std::string>{
                  year + "大井20081225S01.tan: 圧縮ファイルの内容と違うため上書きしません"}));
    oi["大井20081225S01.tan"] = "collected later";
    EXPECT_EQ(inYear(), oi);
}

TEST_F(OddsArchive, ArchivesOfAnotherToolUnpackIntoYearFolders) {
    fs::copy_file(kFixtures + "jlha-lh7-level1.lzh", ctx.archiveFolder + "大井20081225S.lzh");
    const Files originals = filesBelow(kFixtures + "files/");
    for (Program program : {Program::Quorin, Program::Tessaro}) {
        ctx.program = program;
        // Each program starts from a missing year folder, so extraction must create it.
        fs::remove_all(year);
        const Report r = Archive_Extract(ctx, "大井20081225S.lzh", 1);
        ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
        // Quorin takes only the race odds. Both programs leave out the member inside 過去/.
        Files expected = {{"大井20081225S11.tan", originals.at("大井20081225S11.tan")},
                          {"大井20081225S11.uma", originals.at("大井20081225S11.uma")}};
        // Tessaro takes the other top-level files along; the folder member
        // stays behind in both.
        if (program == Program::Tessaro) expected["出馬表.txt"] = originals.at("出馬表.txt");
        EXPECT_EQ(inYear(), expected);
    }
}

TEST_F(OddsArchive, DeletingTakesOnlyWhatTheArchiveHolds) {
    struct Case {
        Program program;
        std::string question;
    };
    for (const Case& c : {Case{Program::Tessaro, "オッズファイルを削除しますか"},
                          Case{Program::Quorin, "\nオッズファイルを削除しますか"}}) {
        SCOPED_TRACE(c.question);
        ctx.program = c.program;
        // Fresh year and archive folders per case, so each program saves its own archive in mode
        // 0, schedule copy included.
        fs::remove_all(year);
        fs::remove_all(ctx.archiveFolder);
        fs::create_directories(year);
        Files oi = meeting("大井20081225", 1);
        ASSERT_TRUE(Archive_Save(ctx, 0).ok);
        const Files fu = meeting("船橋20081225", 2);  // never archived
        Write(year + "大井20081225S02.uma", "changed after saving");
        Write(year + "20081225.txt",
              Read(ctx.programFolder + "Ovatinfo.txt"));  // the schedule copy
        asked = {};
        // With the answer "no", nothing is deleted. Only the answer "yes" in the next call counts,
        // and the two calls ask two questions in all.
        answer = false;
        EXPECT_TRUE(Archive_Delete(ctx, 0).done.empty());
        answer = true;
        const Report r = Archive_Delete(ctx, 0);
        ASSERT_EQ(asked.questions.size(), 2u);
        EXPECT_EQ(asked.questions[1],
                  c.program == Program::Quorin ? year + c.question : c.question);

        // Tessaro keeps the payouts, Quorin the schedule copy.
        Files left = with(fu, {{"大井20081225S02.uma", "changed after saving"}});
        if (c.program == Program::Tessaro) left["大井20081225.pay"] = oi.at("大井20081225.pay");
        if (c.program == Program::Quorin)
            left["20081225.txt"] = Read(ctx.programFolder + "Ovatinfo.txt");
        EXPECT_EQ(inYear(), left);
        // With eight files in a meeting, Quorin reports 9 kept and Tessaro 8.
        EXPECT_EQ(r.kept.size(), fu.size() - (c.program == Program::Tessaro ? 1 : 0) + 1);
        ASSERT_EQ(asked.infos.size(), 1u);
        EXPECT_NE(asked.infos[0].find("削除しませんでした"), std::string::npos);
    }
}

TEST_F(OddsArchive, DeletingBehindADamagedArchiveKeepsEverything) {
    const Files oi = meeting("大井20081225", 1);
    ASSERT_TRUE(Archive_Save(ctx, 1).ok);
    std::string bytes = Read(ctx.archiveFolder + "大井20081225S.lzh");
    // Index 2 of damages() is the flipped data byte. Because nothing is deleted, the archive must
    // be read back in full before any file it lists is trusted.
    damages()[2].apply(bytes);  // a data byte flipped
    Write(ctx.archiveFolder + "大井20081225S.lzh", bytes);
    const Report r = Archive_Delete(ctx, 0);
    EXPECT_TRUE(r.done.empty());
    EXPECT_EQ(inYear(), oi);
}

TEST_F(OddsArchive, DeletingBetsAndLogs) {
    meeting("大井20081225", 1);
    ASSERT_TRUE(Archive_Save(ctx, 0).ok);
    writeFiles(ctx.betFolder, {{"a.bet", "1"}, {"b.csv", "2"}, {"keep.txt", "3"}});
    writeFiles(ctx.logFolder, {{"20081225.log", "4"}, {"note.txt", "5"}, {"keep.ini", "6"}});
    struct Case {
        int kind;
        std::string question;
        Files bets, logs;
    };
    // The cases run in order on the same folders, so each expected bet folder includes the
    // deletions of the cases before it. Kind 1 removes .bet files, kind 2 .csv files, and kind 3
    // the log folder's .log and .txt files while leaving the bets alone. The log folder is
    // compared only in case 3.
    for (const Case& c :
         {Case{1, "ベッとファイルを削除しますか", {{"b.csv", "2"}, {"keep.txt", "3"}}, {}},
          Case{2, "カンマファイルを削除しますか", {{"keep.txt", "3"}}, {}},
          Case{3, "ログファイルを削除しますか", {{"keep.txt", "3"}}, {{"keep.ini", "6"}}}}) {
        asked = {};
        Archive_Delete(ctx, c.kind);
        EXPECT_EQ(asked.questions, std::vector<std::string>{c.question});
        EXPECT_EQ(filesBelow(ctx.betFolder), c.bets);
        if (c.kind == 3) {
            EXPECT_EQ(filesBelow(ctx.logFolder), c.logs);
        }
    }
    // After the three kinds the payouts file is gone, while the trifecta list packed in the same
    // archive remains.
    EXPECT_FALSE(testfiles::Exists(year + "大井20081225.pay"));  // it is in the archive
    EXPECT_TRUE(testfiles::Exists(year + "大井20081225.den3"));
}

TEST_F(OddsArchive, NothingToDeleteIsSaid) {
    // With no odds files at all, nothing is asked and one info says so.
    EXPECT_TRUE(Archive_Delete(ctx, 0).done.empty());
    EXPECT_EQ(asked.infos, std::vector<std::string>{"オッズファイルはありません"});
    EXPECT_TRUE(asked.questions.empty());
}

TEST_F(OddsArchive, OddsFilesMoveIntoTheirYearFolders) {
    const std::string root = ctx.oddsFolder;
    // Names carrying a venue and a date move into the folder of their year (2007/ or 2008/).
    // readme.txt matches no such name and stays. A root file identical to its copy in the year
    // folder is removed from the root. A differing one stays in the root and raises an error,
    // which also makes the report fail.
    writeFiles(root, {{"大井20071230S01.tan", "a"},
                      {"大井20071230.pay", "b"},
                      {"川崎20081102.den3", "c"},
                      {"大井20081225S01.tan", "same"},
                      {"大井20081225S02.tan", "root copy"},
                      {"readme.txt", "d"}});
    writeFiles(year, {{"大井20081225S01.tan", "same"}, {"大井20081225S02.tan", "year copy"}});
    const Report r = Archive_ToYearFolders(ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(filesBelow(root + "2007/"),
              (Files{{"大井20071230S01.tan", "a"}, {"大井20071230.pay", "b"}}));
    EXPECT_EQ(inYear(), (Files{{"川崎20081102.den3", "c"},
                               {"大井20081225S01.tan", "same"},
                               {"大井20081225S02.tan", "year copy"}}));
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"readme.txt", "大井20081225S02.tan"}));
    EXPECT_EQ(asked.errors, std::vector<std::string>{"Err 58 既に同名のファイルがあります。\n" +
                                                     root + "大井20081225S02.tan"});
    EXPECT_EQ(asked.statuses.front(), "保存オッズ読込中");
    // Five files match the name pattern, so progress reaches "5 / 5".
    EXPECT_NE(std::find(asked.statuses.begin(), asked.statuses.end(), "5 / 5"),
              asked.statuses.end());

    asked = {};
    fs::remove(root + "大井20081225S02.tan");
    // With the conflicting file gone, a second run finds nothing to move, reports ok and tells the
    // user so.
    EXPECT_TRUE(Archive_ToYearFolders(ctx).ok);
    EXPECT_EQ(asked.infos,
              std::vector<std::string>{"年度別フォルダにオッズファイル移動の必要はありません"});
}

TEST_F(OddsArchive, StartupCheckMovesOnceAndRemembers) {
    const std::string ini = ctx.programFolder + "Tessaro.ini";
    struct Case {
        int odzFolder;
        bool tanInRoot, answer;
        size_t questions;
        bool moved;
    };
    // With OdzFolder 0 and a .tan file in the root, the user is asked once and the files move only
    // if the answer is yes. With nothing to move, nobody is asked. With OdzFolder 1 there is no
    // check at all. The function returns 1 in every case.
    for (const Case& c : {Case{0, true, true, 1, true}, Case{0, true, false, 1, false},
                          Case{0, false, true, 0, false}, Case{1, true, true, 0, false}}) {
        fs::remove_all(ctx.oddsFolder);
        fs::remove(ini);
        fs::create_directories(ctx.oddsFolder);
        if (c.tanInRoot) Write(ctx.oddsFolder + "大井20071230S01.tan", "a");
        asked = {};
        answer = c.answer;
        EXPECT_EQ(Archive_StartupCheck(ctx, c.odzFolder, ini), 1);
        EXPECT_EQ(asked.questions.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(asked.questions[0],
                      "年度別フォルダにオッズファイルを移動する必要があります"
                      "数分から数十分かかります実行しますか");
        }
        EXPECT_EQ(testfiles::Exists(ctx.oddsFolder + "2007/大井20071230S01.tan"), c.moved);
        // Whenever OdzFolder starts at 0, the ini records 1 afterwards, even when the move was
        // declined, so the question is not asked again.
        if (c.odzFolder == 0) {
            EXPECT_EQ(API::Ini_Read(ini, "Option", "OdzFolder"), "1");
        }
    }
}

TEST_F(OddsArchive, WorkFolderMustBeOurOwn) {
    fs::create_directories(t.path() / "elsewhere");
    // The trailing "/" is cut off because a link is created at the folder's own path. With the
    // work folder being a link to another place, Prepare must refuse and raise one error.
    fs::create_symlink(t.path() / "elsewhere", ctx.workFolder.substr(0, ctx.workFolder.size() - 1));
    EXPECT_FALSE(Archive_Prepare(ctx));
    EXPECT_EQ(asked.errors.size(), 1u);
    // WorkFolder gives the same path for the same arguments and different paths when either the
    // program name or the second argument differs.
    EXPECT_EQ(WorkFolder("Quorin", "/a"), WorkFolder("Quorin", "/a"));
    EXPECT_NE(WorkFolder("Quorin", "/a"), WorkFolder("Tessaro", "/a"));
    EXPECT_NE(WorkFolder("Quorin", "/a"), WorkFolder("Quorin", "/b"));
}

}  // namespace
