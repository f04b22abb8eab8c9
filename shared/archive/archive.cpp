/*
 * Saves, restores and deletes odds files through LZH archives. A meeting's files in a year folder
 * are packed into "<meeting key>S.lzh" in the archive folder, built in a private work folder and
 * checked before being copied into place. Archives are unpacked either into "Tmp/" or back into
 * the year folders. The module also moves loose odds files into year folders, and in the archived
 * mode deletes files only when an archive holds the same bytes. Questions and messages go through
 * the optional callbacks in ctx.ui. Each operation gathers what it did, what it left and what
 * failed into a Report, and `ok` means there were no errors.
 */
#include "shared/archive/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "shared/archive/lzh.h"
#include "shared/race/clock.h"
#include "shared/race/folders.h"
#include "shared/records/record_file.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/ini.h"
#include "shared/settings/wait.h"
#include "shared/sort/sort.h"

namespace オッズ保存 {
namespace {

namespace fs = std::filesystem;
using Exts = std::vector<std::string_view>;

// The race and meeting files: what Quorin's preparation and Tessaro's
// closing delete from "Tmp/" (Tessaro's clearing takes the schedule copies,
// ".txt", as well) and Quorin deletes from the year folder.
const Exts kRaceFiles = {".den",  ".tan",  ".wak",  ".uma", ".tan2", ".wide",
                         ".fuk3", ".tan3", ".den3", ".sei", ".pay"};

// Each UI callback may be unset. A missing `ask` counts as the answer no, so anything that needs a
// yes does nothing.
void status(const Context& c, const std::string& text) {
    if (c.ui.status) c.ui.status(text);
}
bool ask(const Context& c, const std::string& question) {
    return c.ui.ask ? c.ui.ask(question) : false;
}
void info(const Context& c, const std::string& text) {
    if (c.ui.info) c.ui.info(text);
}
void showError(const Context& c, const std::string& text) {
    if (c.ui.error) c.ui.error(text);
}

// Shows at most `most` lines, each on its own line, and adds a line with "…" when more were given.
std::string joinLines(const std::vector<std::string>& lines, size_t most = 20) {
    std::string out;
    for (size_t i = 0; i < lines.size() && i < most; ++i) out += "\n" + lines[i];
    if (lines.size() > most) out += "\n…";
    return out;
}

bool endsWithNoCase(std::string_view name, std::string_view ext) {
    if (name.size() < ext.size()) return false;
    return std::equal(ext.begin(), ext.end(), name.end() - static_cast<long>(ext.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}
// Extensions are matched without regard to ASCII case, so ".TAN" counts as ".tan".
bool hasAnyExt(std::string_view name, const Exts& exts) {
    return std::any_of(exts.begin(), exts.end(),
                       [&](std::string_view e) { return endsWithNoCase(name, e); });
}
bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Names of the regular files in a folder, sorted; none when it is missing.
std::vector<std::string> filesOf(const std::string& folder) {
    // Callers join a folder and a name as `folder + name`, so folders are given with their
    // trailing '/'.
    std::vector<std::string> names;
    std::error_code ec;
    if (folder.empty()) return names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        // is_regular_file follows links, so the is_symlink test is what keeps linked files out of
        // the list.
        if (it->is_regular_file(e2) && !it->is_symlink(e2))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool isFile(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link to a file is not a file here.
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string thisYear() {
    return clock_::Yyyymmdd(clock_::Now()).substr(0, 4);
}

// The date of a race file ("大井20081225S01.tan"): the 8 digits before its
// first "S".
std::string raceFileDate(std::string_view name) {
    size_t s = name.find('S');
    // The 'S' must have at least eight bytes before it: "abcS01.tan" has its 'S' at 3 and gives
    // "".
    if (s == std::string_view::npos || s < 8) return {};
    std::string_view date = name.substr(s - 8, 8);
    return allDigits(date) ? std::string(date) : std::string();
}

// "*S??.*": an "S", two characters, then a dot.
bool isRaceFileName(std::string_view name) {
    // Every 'S' is tried, not only the first: in "xS9S01.tan" the first 'S' fails because its
    // third following character is not '.', and the second one matches.
    for (size_t s = name.find('S'); s != std::string_view::npos; s = name.find('S', s + 1))
        if (s + 3 < name.size() && name[s + 3] == '.') return true;
    return false;
}

// The date of a meeting file ("大井20081225.pay"): the 8 digits before the
// extension.
std::string meetingFileDate(std::string_view name, std::string_view ext) {
    // For "x20081225.pay" and ".pay", the 8 bytes before the extension are "20081225"; a name
    // shorter than the extension plus 8 gives "".
    if (!endsWithNoCase(name, ext) || name.size() < ext.size() + 8) return {};
    std::string_view date = name.substr(name.size() - ext.size() - 8, 8);
    return allDigits(date) ? std::string(date) : std::string();
}

// The meeting key of a race or meeting file; "" for any other file.
std::string meetingKeyOf(std::string_view name) {
    // For a race file the key is everything before its first 'S'. For a meeting file it is the
    // name without ".pay" or ".den3", so both kinds of file of one meeting lead to the same
    // archive name.
    if (isRaceFileName(name) && !raceFileDate(name).empty())
        return std::string(name.substr(0, name.find('S')));
    for (std::string_view ext : {std::string_view(".pay"), std::string_view(".den3")})
        if (!meetingFileDate(name, ext).empty())
            return std::string(name.substr(0, name.size() - ext.size()));
    return {};
}

// A file that goes into a year folder and the date that chooses it, in the
// order and by the patterns of the move into year folders: race files,
// then ".pay", then ".den3".
struct Dated {
    std::string name;
    std::string date;
};
std::vector<Dated> datedFiles(const std::vector<std::string>& names) {
    std::vector<Dated> out;
    // `taken` makes the first pattern that dates a name win, so a file is listed once even if a
    // later pattern matches it too.
    std::set<std::string> taken;
    auto add = [&](const std::string& name, std::string date) {
        if (!date.empty() && taken.insert(name).second) out.push_back({name, std::move(date)});
    };
    for (const auto& n : names)
        if (isRaceFileName(n)) add(n, raceFileDate(n));
    for (const auto& n : names) add(n, meetingFileDate(n, ".pay"));
    for (const auto& n : names) add(n, meetingFileDate(n, ".den3"));
    return out;
}

// Error texts by number, as the messages of the move show them.
struct ErrText {
    int number;
    const char* text;
};
// Any errno not listed falls to the last entry.
ErrText errText(int err) {
    switch (err) {
        case EEXIST:
            return {58, "既に同名のファイルがあります。"};
        case ENOENT:
            return {53, "ファイルが見つかりません。"};
        case EACCES:
        case EPERM:
        case EROFS:
            return {70, "書き込みできません。"};
        case ENOSPC:
            return {61, "ディスクの空き容量が不足しています。"};
        default:
            return {75, "パス名が無効です。"};
    }
}
std::string errMessage(int err, const std::string& path) {
    ErrText t = errText(err);
    return "Err " + std::to_string(t.number) + " " + t.text + "\n" + path;
}

bool sameContent(const std::string& a, const std::string& b) {
    std::error_code ec;
    // The sizes are compared before any file is read. A size that cannot be read gives false, so a
    // file that cannot be checked is never taken as a twin.
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    auto x = records::ReadWholeFile(a);
    auto y = records::ReadWholeFile(b);
    return x && y && *x == *y;
}

// Copies a file in one step (written beside the target, then renamed), with
// its modification time. False with errno set on failure.
bool copyFile(const std::string& from, const std::string& to) {
    auto bytes = records::ReadWholeFile(from);
    if (!bytes) {
        // errno is set to a value when the read left it at zero, so callers that turn errno into a
        // message always have something to show.
        if (!errno) errno = ENOENT;
        return false;
    }
    if (!records::ReplaceFile(to, *bytes)) {
        if (!errno) errno = EIO;
        return false;
    }
    struct stat st {};
    if (::stat(from.c_str(), &st) == 0) {
        // The source's modification time is set as both the access and the modification time of
        // the copy; if the source cannot be stat'ed, the copy keeps the time it was written.
        struct timespec times[2] = {st.st_mtim, st.st_mtim};
        ::utimensat(AT_FDCWD, to.c_str(), times, 0);
    }
    return true;
}

bool moveFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // Only a rename across file systems (EXDEV) falls back to copying and then unlinking the
    // source; any other failure is returned with rename's errno.
    if (errno != EXDEV) return false;
    if (!copyFile(from, to)) return false;
    return ::unlink(from.c_str()) == 0;
}

// Makes the work folder (readable by this user only) and empties it. A
// folder of that name that is not ours, or is a link, is refused.
bool prepareWorkFolder(const Context& ctx) {
    std::string dir = ctx.workFolder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty()) return false;
    Directory作成::MakeFolderTree(fs::path(dir).parent_path().string());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // An existing path passes only if it is a real directory owned by the effective user; a link
    // or someone else's folder makes the preparation fail.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Permission bits for group or others are removed before the folder is used.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
    std::error_code ec;
    // Whatever an earlier run left behind is removed, so the extract and the pack see only their
    // own files.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        fs::remove_all(it->path(), e2);
    }
    return true;
}

void clearWorkFolder(const Context& ctx) {
    std::error_code ec;
    for (fs::directory_iterator it(ctx.workFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        fs::remove_all(it->path(), e2);
    }
}

void deleteFiles(const std::string& folder, const Exts& exts) {
    for (const auto& name : filesOf(folder))
        if (hasAnyExt(name, exts)) ::unlink((folder + name).c_str());
}

std::string tmpFolder(const Context& ctx) {
    return ctx.archiveFolder + std::string(kTmp);
}

// The year folder of the day: the year of the first meeting of the
// schedule, or this year without one.
std::string dayYearFolder(const Context& ctx) {
    std::string year;
    // Meetings in the schedule are numbered from 1. A year that is not four digits falls back to
    // the current year.
    if (ctx.schedule && ctx.schedule->Count() > 0) year = ctx.schedule->At(1).year;
    if (year.size() != 4 || !allDigits(year)) year = thisYear();
    return ctx.oddsFolder + year + "/";
}

// --- Saving ------------------------------------------------------------------

struct SaveJob {
    std::string prefix;      // MeetingKey + "S"
    std::string yearFolder;  // where its files lie
    std::string date;        // mode 0: the date whose schedule copy goes along
};

bool sameMembers(const std::vector<lzh::Member>& packed, const std::vector<lzh::Member>& read) {
    if (packed.size() != read.size()) return false;
    for (size_t i = 0; i < packed.size(); ++i)
        if (packed[i].name != read[i].name || packed[i].size != read[i].size ||
            packed[i].crc32 != read[i].crc32 || !read[i].isFile)
            return false;
    return true;
}

// Packs one meeting into its archive; a fault goes into the report and
// leaves the archive folder as it was.
void saveMeeting(const Context& ctx, const SaveJob& job, std::set<std::string>& scheduleDates,
                 Report& rep) {
    // The prefix ends in "S", so dropping its last character gives the meeting key that the ".pay"
    // and ".den3" files are named by.
    const std::string key = job.prefix.substr(0, job.prefix.size() - 1);
    const std::string archiveName = job.prefix + ".lzh";
    const std::string archivePath = ctx.archiveFolder + archiveName;
    std::vector<lzh::Source> sources;
    std::set<std::string> names;
    for (const auto& name : filesOf(job.yearFolder))
        if (name.compare(0, job.prefix.size(), job.prefix) == 0)
            sources.push_back({name, job.yearFolder + name});
    // The meeting's ".pay" and ".den3" files alone never make an archive.
    if (sources.empty()) return;  // no race file: no archive
    for (std::string_view ext : {".pay", ".den3"}) {
        std::string name = key + std::string(ext);
        if (isFile(job.yearFolder + name)) sources.push_back({name, job.yearFolder + name});
    }
    const std::string schedulePath = ctx.programFolder + std::string(kScheduleFile);
    // The schedule copy goes only into the first archive made for each date; scheduleDates is
    // shared across all the jobs of one save.
    if (!job.date.empty() && !scheduleDates.count(job.date) && isFile(schedulePath)) {
        scheduleDates.insert(job.date);
        sources.push_back({job.date + ".txt", schedulePath});
    }
    for (const auto& s : sources) names.insert(s.name);

    // Every failure empties the work folder, so the next meeting starts clean and the archive
    // folder has not been touched.
    auto fail = [&](const std::string& why) {
        rep.errors.push_back(archiveName + ": " + why);
        clearWorkFolder(ctx);
    };

    // An archive already there may hold files that are gone from the odds
    // folder: they go into the new archive as they are.
    if (isFile(archivePath)) {
        lzh::ListResult old = lzh::Verify(archivePath);
        // An existing archive that cannot be read is left in place rather than replaced, because
        // any members carried over from it would be lost.
        if (!old.ok)
            return fail("保存済みの圧縮ファイルを読めないため置き換えません (" + old.error + ")");
        std::vector<std::string> carried;
        for (const auto& m : old.members)
            if (m.isFile && !names.count(m.name)) carried.push_back(m.name);
        if (!carried.empty()) {
            const std::string oldFolder = ctx.workFolder + "old/";
            ::mkdir(oldFolder.c_str(), 0700);
            lzh::ExtractResult x = lzh::Extract(archivePath, oldFolder);
            if (!x.ok)
                return fail("保存済みの圧縮ファイルを読めないため置き換えません (" + x.error + ")");
            for (const auto& name : carried) {
                // A carried member must be a plain name, because it is read back from directly
                // under oldFolder.
                if (name.find('/') != std::string::npos)
                    return fail(
                        "保存済みの圧縮ファイルにフォルダ付きのメンバーがあるため置き換えません");
                sources.push_back({name, oldFolder + name});
            }
        }
    }

    const std::string workArchive = ctx.workFolder + archiveName;
    lzh::PackResult packed =
        lzh::Pack(workArchive, sources, lzh::Method::Lh5, [](const lzh::Member&) { WaitMs(0); });
    if (!packed.ok) return fail(packed.error);
    lzh::ListResult check = lzh::Verify(workArchive);
    // The new archive is listed again, and it must give back every packed member with the same
    // name, size and CRC-32, each as a file, before it may replace the saved one.
    if (!check.ok || !sameMembers(packed.members, check.members))
        return fail("作った圧縮ファイルを読み返せません" +
                    (check.ok ? "" : " (" + check.error + ")"));
    // The saved archive is replaced only after the work copy has passed the check.
    if (!copyFile(workArchive, archivePath))
        return fail("圧縮ファイルを書けません: " + archivePath);
    clearWorkFolder(ctx);
    rep.done.push_back(archivePath);
}

// --- Placing unpacked files ----------------------------------------------------

// Puts a file unpacked into the work folder into the odds folder: a file of
// the same content there is left, one that differs is not overwritten.
void placeInOddsFolder(const Context& ctx, const std::string& name, const std::string& date,
                       Report& rep) {
    // The year folder comes from the first four characters of the date: "20081225" goes to
    // "<odds>/2008/".
    const std::string folder = ctx.oddsFolder + date.substr(0, 4) + "/";
    const std::string from = ctx.workFolder + name;
    const std::string to = folder + name;
    Directory作成::MakeFolderTree(folder);
    // symlink_status sees a link at the target as well, so a link is never written through.
    if (fs::exists(fs::symlink_status(to))) {
        if (sameContent(from, to))
            rep.done.push_back(to);
        else
            rep.kept.push_back(to + ": 圧縮ファイルの内容と違うため上書きしません");
        return;
    }
    if (copyFile(from, to))
        rep.done.push_back(to);
    else
        rep.errors.push_back(errMessage(errno, to));
}

// --- Deleting ------------------------------------------------------------------

// The members of archives, read back once each: name -> size and CRC-32.
class ArchiveContents {
  public:
    explicit ArchiveContents(const Context& ctx) : ctx_(ctx) {}

    // True when one of the archives that may hold this file of the odds
    // folder reads back whole and holds the same bytes under its name.
    bool holds(const std::string& folder, const std::string& name) {
        const std::string path = folder + name;
        auto bytes = records::ReadWholeFile(path);
        if (!bytes) return false;
        const uint32_t crc = lzh::Crc32(*bytes);
        // The file's CRC-32 is computed once and compared with each candidate archive's entry for
        // the same name and size.
        for (const auto& archive : archivesFor(name)) {
            const auto* members = read(archive);
            // An archive that does not read back whole holds nothing, so its files are kept.
            if (!members) continue;
            auto it = members->find(name);
            if (it != members->end() && it->second.first == bytes->size() &&
                it->second.second == crc)
                return true;
        }
        return false;
    }

  private:
    using Members = std::map<std::string, std::pair<uint64_t, uint32_t>>;

    std::vector<std::string> archivesFor(const std::string& name) {
        std::string key = meetingKeyOf(name);
        if (!key.empty()) return {ArchiveName(key)};
        // The schedule copy "yyyymmdd.txt" went into an archive of its date.
        std::vector<std::string> out;
        // A schedule copy such as "20081225.txt" may lie in any archive whose name ends in
        // "20081225S.lzh", so every one of them is tried; the name must be longer than that tail,
        // with a key before the date.
        if (name.size() == 12 && endsWithNoCase(name, ".txt") && allDigits(name.substr(0, 8))) {
            const std::string tail = name.substr(0, 8) + "S.lzh";
            for (const auto& a : filesOf(ctx_.archiveFolder))
                if (a.size() > tail.size() &&
                    a.compare(a.size() - tail.size(), tail.size(), tail) == 0)
                    out.push_back(a);
        }
        return out;
    }

    const Members* read(const std::string& archive) {
        auto it = cache_.find(archive);
        // Each archive is listed at most once per ArchiveContents. A failed listing is stored as
        // an empty optional, so it is not tried again and gives null.
        if (it == cache_.end()) {
            status(ctx_, archive);
            WaitMs(0);
            std::optional<Members> members;
            lzh::ListResult r = lzh::Verify(ctx_.archiveFolder + archive);
            if (r.ok) {
                members.emplace();
                for (const auto& m : r.members)
                    if (m.isFile) (*members)[m.name] = {m.size, m.crc32};
            }
            it = cache_.emplace(archive, std::move(members)).first;
        }
        return it->second ? &*it->second : nullptr;
    }

    const Context& ctx_;
    std::map<std::string, std::optional<Members>> cache_;
};

// Deletes the files of a folder with these extensions; with `archived`,
// only those an archive holds.
void deleteIn(const Context& ctx, const std::string& folder, const Exts& exts, bool archived,
              Report& rep) {
    // An empty folder, as when a folder is not set, deletes nothing.
    if (folder.empty()) return;
    ArchiveContents contents(ctx);
    for (const auto& name : filesOf(folder)) {
        if (!hasAnyExt(name, exts)) continue;
        const std::string path = folder + name;
        // In the archived mode a file that no archive holds is kept and reported under `kept`.
        if (archived && !contents.holds(folder, name)) {
            rep.kept.push_back(path + ": 圧縮ファイルに保存されていません");
            continue;
        }
        if (::unlink(path.c_str()) == 0)
            rep.done.push_back(path);
        else
            rep.errors.push_back(errMessage(errno, path));
    }
}

}  // namespace

// The work folder is one per program name, per effective user and per program folder: the folder
// is hashed into 16 hex digits so that two installations do not share it.
std::string WorkFolder(std::string_view programName, std::string_view programFolder) {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    // When no temporary directory can be found, "/tmp" is used.
    if (ec) tmp = "/tmp";
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string_view>{}(programFolder));
    return (tmp / ("ovat-" + std::string(programName) + "-lzh-" + std::to_string(::geteuid()) +
                   "-" + hash))
               .string() +
           "/";
}

std::string ArchiveName(std::string_view meetingKey) {
    return std::string(meetingKey) + "S.lzh";
}

// The archive folder and its "Tmp/" are made before the test, so a path that could not be made
// fails here. The work folder is then made private and emptied.
bool Archive_Prepare(const Context& ctx) {
    if (ctx.archiveFolder.empty()) {
        showError(ctx, "圧縮保存先が設定されていません");
        return false;
    }
    Directory作成::MakeFolderTree(ctx.archiveFolder);
    Directory作成::MakeFolderTree(tmpFolder(ctx));
    if (!Directory作成::IsFolder(ctx.archiveFolder)) {
        showError(ctx, "圧縮保存先のフォルダを作れません: " + ctx.archiveFolder);
        return false;
    }
    if (!prepareWorkFolder(ctx)) {
        showError(ctx, "作業フォルダを使えません: " + ctx.workFolder);
        return false;
    }
    // Only Program::Quorin clears the race files out of "Tmp/" when preparing.
    if (ctx.program == Program::Quorin) deleteFiles(tmpFolder(ctx), kRaceFiles);
    return true;
}

// Clears ".txt" as well, so the schedule copies go along with the race files.
void Archive_ClearTmp(const Context& ctx) {
    if (ctx.archiveFolder.empty()) return;
    Exts exts = kRaceFiles;
    exts.push_back(".txt");
    deleteFiles(tmpFolder(ctx), exts);
}

// Errors decide the text. The first one is shown with the count of the rest, so three errors show
// the first and "ほか 2 件". With nothing done and nothing kept, the text is empty.
std::string ReportText(const Report& report) {
    if (!report.errors.empty()) {
        std::string text = report.errors.front();
        if (report.errors.size() > 1)
            text += "　ほか " + std::to_string(report.errors.size() - 1) + " 件";
        return "Err " + text;
    }
    if (report.done.empty() && report.kept.empty()) return "";
    std::string text = "完了 " + std::to_string(report.done.size()) + " 件";
    if (!report.kept.empty()) text += "　対象外 " + std::to_string(report.kept.size()) + " 件";
    return text;
}

// Unlike Archive_ClearTmp, this leaves the ".txt" files.
void Archive_ClearTmpOnExit(const Context& ctx) {
    if (ctx.archiveFolder.empty()) return;
    deleteFiles(tmpFolder(ctx), kRaceFiles);
}

Report Archive_Save(const Context& ctx, int mode) {
    Report rep;
    if (ctx.oddsFolder.empty()) {
        rep.errors.push_back("オッズ保存先が設定されていません");
        showError(ctx, rep.errors.back());
        return rep;
    }
    if (!Archive_Prepare(ctx)) {
        rep.errors.push_back("圧縮保存の準備ができません");
        return rep;
    }
    status(ctx, "保存オッズ読み込み中");
    std::vector<SaveJob> jobs;
    // Mode 1 saves every meeting that has a ".tan" file in this year's folder, without a schedule
    // copy. Any other mode saves the meetings of the schedule, each from the year folder of its
    // own date.
    if (mode == 1) {
        const std::string yearFolder = ctx.oddsFolder + thisYear() + "/";
        // Sort_Min_Single works on a list counted from 1, so index 0 is an unused first cell and n
        // is the number of names.
        std::vector<SortCell> names(1);
        for (const auto& name : filesOf(yearFolder))
            if (endsWithNoCase(name, ".tan")) names.emplace_back(name);
        const int32_t n = static_cast<int32_t>(names.size() - 1);
        Sort().Sort_Min_Single(names, n);
        std::set<std::string> seen;
        for (int32_t i = 1; i <= n; ++i) {
            const std::string& name = std::get<std::string>(names[static_cast<size_t>(i)]);
            size_t s = name.find('S');
            if (s == std::string::npos) continue;
            // The prefix runs up to and including the first 'S'. The `seen` set makes one job per
            // meeting however many ".tan" files it has.
            std::string prefix = name.substr(0, s + 1);
            if (seen.insert(prefix).second) jobs.push_back({prefix, yearFolder, {}});
        }
    } else if (ctx.schedule) {
        for (int i = 1; i <= ctx.schedule->Count(); ++i) {
            const auto& m = ctx.schedule->At(i);
            // A meeting without an eight-character date has no year folder and is skipped.
            if (m.date.size() != 8) continue;
            jobs.push_back({m.Key() + "S", ctx.oddsFolder + m.date.substr(0, 4) + "/", m.date});
        }
    }
    std::set<std::string> scheduleDates;
    for (const auto& job : jobs) {
        status(ctx, job.prefix);
        WaitMs(0);
        saveMeeting(ctx, job, scheduleDates, rep);
    }
    status(ctx, "");
    // Each job's failure is already in the report, so one bad meeting does not stop the rest; all
    // the errors are shown together at the end.
    rep.ok = rep.errors.empty();
    if (!rep.ok) showError(ctx, "オッズを保存できなかった開催があります" + joinLines(rep.errors));
    return rep;
}

Report Archive_Extract(const Context& ctx, const std::string& archiveName, int destination) {
    Report rep;
    // An empty archive folder, or one that is missing, is not an error: the result is ok with
    // nothing done, whatever the name.
    if (filesOf(ctx.archiveFolder).empty()) {
        rep.ok = true;
        return rep;
    }
    const std::string path = ctx.archiveFolder + archiveName;
    // The name must be a plain file name in the archive folder; a name with '/' is refused like a
    // missing one.
    if (archiveName.empty() || archiveName.find('/') != std::string::npos || !isFile(path)) {
        rep.errors.push_back("圧縮ファイルがありません: " + archiveName);
        return rep;
    }
    if (destination == 1 && ctx.oddsFolder.empty()) {
        rep.errors.push_back("オッズ保存先が設定されていません");
        return rep;
    }
    if (!prepareWorkFolder(ctx)) {
        rep.errors.push_back("作業フォルダを使えません: " + ctx.workFolder);
        return rep;
    }
    lzh::ExtractResult x = lzh::Extract(path, ctx.workFolder);
    if (!x.ok) {
        clearWorkFolder(ctx);
        rep.errors.push_back(x.error);
        return rep;
    }
    std::vector<std::string> files;
    // Only members directly in the archive are used. Nested archives (".lzh") and members in
    // folders are left out.
    for (const auto& name : x.files)
        if (name.find('/') == std::string::npos && !endsWithNoCase(name, ".lzh"))
            files.push_back(name);

    // Destination 0 copies the files into "Tmp/", replacing files of the same name there. Any
    // other destination places the dated files into their year folders and never overwrites a file
    // that differs.
    if (destination == 0) {
        const std::string tmp = tmpFolder(ctx);
        Directory作成::MakeFolderTree(tmp);
        for (const auto& name : files) {
            WaitMs(0);
            if (copyFile(ctx.workFolder + name, tmp + name))
                rep.done.push_back(tmp + name);
            else
                rep.errors.push_back(errMessage(errno, tmp + name));
        }
    } else {
        std::set<std::string> dated;
        for (const auto& d : datedFiles(files)) {
            WaitMs(0);
            dated.insert(d.name);
            placeInOddsFolder(ctx, d.name, d.date, rep);
        }
        // Tessaro also puts the other files (the schedule copy) into the
        // year folder of the archive's meeting.
        if (ctx.program == Program::Tessaro) {
            // For an archive name such as "K20081225S.lzh", the date is the eight digits before
            // its 'S'. A name without them falls back to the current year.
            std::string date = raceFileDate(archiveName);
            if (date.empty()) date = thisYear();
            for (const auto& name : files)
                if (!dated.count(name)) placeInOddsFolder(ctx, name, date, rep);
        }
    }
    clearWorkFolder(ctx);
    rep.ok = rep.errors.empty();
    return rep;
}

Report Archive_ExtractMeetings(const Context& ctx) {
    Report rep;
    if (!Archive_Prepare(ctx)) {
        rep.errors.push_back("圧縮保存の準備ができません");
        return rep;
    }
    std::vector<std::string> missing;
    // Each meeting of the schedule is extracted on its own, and each Archive_Extract prepares the
    // work folder again.
    for (int i = 1; ctx.schedule && i <= ctx.schedule->Count(); ++i) {
        const std::string name = ArchiveName(ctx.schedule->At(i).Key());
        status(ctx, name);
        if (!isFile(ctx.archiveFolder + name)) {
            missing.push_back(name);
            continue;
        }
        Report one = Archive_Extract(ctx, name, 1);
        // Each error is given the archive's name, so the message shows which meeting failed.
        for (auto& e : one.errors) rep.errors.push_back(name + ": " + e);
        rep.done.insert(rep.done.end(), one.done.begin(), one.done.end());
        rep.kept.insert(rep.kept.end(), one.kept.begin(), one.kept.end());
    }
    status(ctx, "");
    // A meeting without an archive is not an error; it is listed under `kept` after the rest.
    for (const auto& name : missing) rep.kept.push_back(name + ": 圧縮ファイルがありません");
    rep.ok = rep.errors.empty();
    if (!rep.ok)
        showError(ctx,
                  "開催オッズを解凍できませんでした" + joinLines(rep.errors) + joinLines(rep.kept));
    else if (!rep.kept.empty())
        info(ctx, "解凍しなかったファイルがあります" + joinLines(rep.kept));
    return rep;
}

Report Archive_ToYearFolders(const Context& ctx) {
    Report rep;
    if (ctx.oddsFolder.empty()) {
        rep.errors.push_back("オッズ保存先が設定されていません");
        showError(ctx, rep.errors.back());
        return rep;
    }
    status(ctx, "保存オッズ読込中");
    // Only files directly in the odds folder are moved, in datedFiles' order.
    std::vector<Dated> files = datedFiles(filesOf(ctx.oddsFolder));
    std::set<std::string> dates;
    for (const auto& f : files)
        if (dates.insert(f.date).second) status(ctx, f.date);
    const size_t n = files.size();
    for (size_t j = 0; j < n; ++j) {
        status(ctx, std::to_string(j + 1) + " / " + std::to_string(n));
        WaitMs(0);
        const std::string folder = ctx.oddsFolder + files[j].date.substr(0, 4) + "/";
        const std::string from = ctx.oddsFolder + files[j].name;
        const std::string to = folder + files[j].name;
        Directory作成::MakeFolderTree(folder);
        bool moved = false;
        if (fs::exists(fs::symlink_status(to))) {
            // Already there: a twin of the same bytes makes this copy spare.
            moved = sameContent(from, to) && ::unlink(from.c_str()) == 0;
            if (!moved) errno = EEXIST;
        } else {
            moved = moveFile(from, to);
        }
        if (moved) {
            rep.done.push_back(to);
        } else {
            rep.errors.push_back(errMessage(errno, from));
            // Each failure is shown as it happens, and the remaining files are still moved.
            showError(ctx, rep.errors.back());
        }
    }
    // The message appears only when no file needed moving at all.
    if (n == 0) info(ctx, "年度別フォルダにオッズファイル移動の必要はありません");
    status(ctx, "");
    rep.ok = rep.errors.empty();
    return rep;
}

int Archive_StartupCheck(const Context& ctx, int odzFolder, const std::string& settingsFile) {
    // Any value other than 0 is returned unchanged, with no check and no write.
    if (odzFolder != 0) return odzFolder;
    bool any = false;
    for (const auto& name : filesOf(ctx.oddsFolder)) any = any || endsWithNoCase(name, ".tan");
    if (any && ask(ctx,
                   "年度別フォルダにオッズファイルを移動する必要があります"
                   "数分から数十分かかります実行しますか"))
        Archive_ToYearFolders(ctx);
    // The setting becomes 1 whatever the answer and whatever the outcome of the move, so the
    // question is asked only once.
    API::Ini_Write(settingsFile, "Option", "OdzFolder", "1");
    return 1;
}

Report Archive_Delete(const Context& ctx, int kind) {
    Report rep;
    // `ok` starts true, so an answer of no, or an unknown kind, returns an ok report with nothing
    // done.
    rep.ok = true;
    const bool quorin = ctx.program == Program::Quorin;
    // With the odds folder not set, the year folder is empty. Kind 0 then stops with an error, and
    // kind 3 skips its ".pay" step because deleteIn ignores an empty folder.
    const std::string yearFolder = ctx.oddsFolder.empty() ? std::string() : dayYearFolder(ctx);
    switch (kind) {
        case 0: {
            if (yearFolder.empty()) {
                rep.ok = false;
                rep.errors.push_back("オッズ保存先が設定されていません");
                showError(ctx, rep.errors.back());
                return rep;
            }
            if (quorin) {
                if (!ask(ctx, yearFolder + "\n" + "オッズファイルを削除しますか")) return rep;
                // For Program::Quorin, only race files that an archive holds are deleted.
                deleteIn(ctx, yearFolder, kRaceFiles, true, rep);
                break;
            }
            const Exts present = {".tan",  ".wak", ".uma",  ".tan2", ".fuk3",
                                  ".tan3", ".den", ".den3", ".sei",  ".pay"};
            const auto names = filesOf(yearFolder);
            // When none of these files is present, the message is shown and no question is asked.
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return hasAnyExt(n, present); })) {
                info(ctx, "オッズファイルはありません");
                return rep;
            }
            if (!ask(ctx, "オッズファイルを削除しますか")) return rep;
            deleteIn(ctx, yearFolder,
                     {".den", ".tan", ".wak", ".uma", ".tan2", ".wide", ".fuk3", ".tan3", ".den3",
                      ".sei", ".txt"},
                     true, rep);
            break;
        }
        case 1:
            if (!ask(ctx, "ベッとファイルを削除しますか")) return rep;
            // Bet files and ".csv" files are deleted without any archive check.
            deleteIn(ctx, ctx.betFolder, {".bet"}, false, rep);
            break;
        case 2:
            if (!ask(ctx, "カンマファイルを削除しますか")) return rep;
            deleteIn(ctx, ctx.betFolder, {".csv"}, false, rep);
            break;
        case 3:
            if (!ask(ctx, "ログファイルを削除しますか")) return rep;
            deleteIn(ctx, ctx.logFolder, {".txt", ".log"}, false, rep);
            // ".pay" files in the year folder are deleted only when an archive holds them.
            deleteIn(ctx, yearFolder, {".pay"}, true, rep);
            break;
        default:
            return rep;
    }
    status(ctx, "");
    rep.ok = rep.errors.empty();
    if (!rep.errors.empty())
        showError(ctx, "削除できなかったファイルがあります" + joinLines(rep.errors));
    // Kept files are reported separately from errors, so both messages may appear.
    if (!rep.kept.empty())
        info(ctx, "圧縮ファイルに保存されていないファイルは削除しませんでした（" +
                      std::to_string(rep.kept.size()) + "件）" + joinLines(rep.kept));
    return rep;
}

}  // namespace オッズ保存
