#pragma once
// ovat-web read-page: hands a saved page of the service to the collector's
// reader of its kind, without a browser or a service, and tells what the
// reader would save or why it refuses the page.
//
//   ovat-web read-page FILE.html [MORE.html ...] --kind KIND [--race N]
//                      [--date YYYYMMDD]
//
// The reader writes into a folder of its own that is removed afterwards;
// the files it wrote are printed as JSON (their fields as `ovat-data dump`
// shows them and their fixed-width lines).
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ovatweb {

// The usage lines of read-page (part of ovat-web's usage text).
extern const char* const kReadPageUsage;

// Runs read-page on `args` (after the command's name). Exit code: 0 the
// reader would save the page, 1 it refuses it (the JSON and a line on `err`
// say why), 2 a bad command line or a page file that cannot be read.
int ReadPage(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A saved page as UTF-8: a byte order mark or valid UTF-8 is taken as
// UTF-8, anything else as CP932 (the service's own encoding). `encoding`
// gets "utf-8" or "cp932".
std::string PageText(std::string_view bytes, std::string& encoding);

}  // namespace ovatweb
