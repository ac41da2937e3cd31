// Promotion lists for tests and benchmarks: numbered records whose pictures and pings are paths of
// one server.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

// Record `i` of "ads": pictures <base><pictureFolder>/icon<i>.png and exit<i>.png, pings under
// <base>/ping/ with short names, so that 10,000 records stay within a response's 4 MiB.
nlohmann::json promoRecord(const std::string& base, const std::string& pictureFolder, int i);
// A list text holding records 0 to count - 1.
std::string promoList(const std::string& base, const std::string& pictureFolder, int count);
