#pragma once
// Reading back what was printed to a PDF file: its text (pdftotext) folded
// so that it compares with the texts drawn, and its page count (pdfinfo).
#include <QPrinter>
#include <QRegularExpression>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace testsupport {

inline std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Compatibility forms folded (NFKC) and blanks and line breaks dropped:
// the PDF's text map of the Noto CJK fonts names some kanji by their
// radical forms (馬 as U+2FBA), half-width katakana compare with their
// full-width forms, and the cells of a row follow one another.
inline std::string Folded(const std::string& text) {
    QString t = QString::fromStdString(text).normalized(QString::NormalizationForm_KC);
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    return t.toStdString();
}

// The text of a PDF file (or of one page) in drawing order, folded.
inline std::string PdfText(const std::filesystem::path& pdf, int page = 0) {
    const std::string pages =
        page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return Folded(RunCommand("pdftotext -raw" + pages + " '" + pdf.string() + "' -"));
}

inline int PdfPages(const std::filesystem::path& pdf) {
    std::istringstream info(RunCommand("pdfinfo '" + pdf.string() + "'"));
    for (std::string line; std::getline(info, line);)
        if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
    return -1;
}

inline std::unique_ptr<QPrinter> PdfPrinter(const std::filesystem::path& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.string()));
    return printer;
}

}  // namespace testsupport
