#include "desktop/program_start.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

#include "shared/settings/home.h"

namespace desktop {

std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    for (const QString& a : QCoreApplication::arguments().mid(1)) args.push_back(a.toStdString());
    return args;
}

std::string OptionValue(const std::vector<std::string>& args, const std::string& name) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) return args[i + 1];
    const std::string prefix = name + "=";
    for (const std::string& a : args)
        if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
    return "";
}

void Refuse(const char* program, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", program, text.c_str());
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QString::fromUtf8(program), QString::fromStdString(text));
}

bool PrepareProgramFolder(const char* program, const std::string& folder) {
    if (設定::MakeUserProgramFolder(folder)) return true;
    Refuse(program, "プログラムフォルダ " + folder + " を作成できません。");
    return false;
}

}  // namespace desktop
