#pragma once
// A race card for tests: the ten-horse 東京大賞典 as the collector writes
// it, weights not yet announced. Tests change the fields they look at.
#include <string>

#include "shared/records/race_card.h"

namespace testsupport {

inline records::DenCard TenHorseCard() {
    records::DenCard c;
    c.Baba = "大井";
    c.Race = "11";
    c.Tosu = "10";
    c.Turf = "ダ";
    c.Kyori = "1400";
    c.Date = "20081225";
    c.Start = "20:10";
    c.Sara = "サラ系";
    c.Futan = "別定";
    c.Kai = "054";
    c.Grade = "G1";
    c.Hondai = "第54回 東京大賞典 G1";
    c.Joken = "G1";
    for (int i = 1; i <= 10; ++i) {
        records::DenEntry e;
        e.Wak = std::to_string((i + 1) / 2 > 8 ? 8 : (i + 1) / 2);
        e.Uma = std::to_string(i);
        e.Bamei = "ﾎｰｽ" + std::to_string(i);
        e.Juryo = "57.0";
        e.Kisi = i == 3 ? "▲見習騎手" : "騎手" + std::to_string(i);
        e.Zogen = i == 1 ? "±０" : i == 2 ? "初" : "＋４";
        e.Column7 = "column seven";
        e.Age = "牡4";
        c.entries.push_back(e);
    }
    return c;
}

}  // namespace testsupport
