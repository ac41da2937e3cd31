/*
 * Cuts text into segments with std::getline and maps digit characters to numbers; the split that
 * returns a list fills a fresh one through the appending split.
 */
#include "core/MyUtils.h"

#include <sstream>

std::vector<std::string> MyUtils::split(const std::string& text, char delimiter) {
    std::vector<std::string> list;
    split(text, delimiter, list);
    return list;
}

void MyUtils::split(const std::string& text, char delimiter, std::vector<std::string>& list) {
    std::istringstream stream(text);
    std::string segment;
    while (std::getline(stream, segment, delimiter)) list.push_back(segment);
}

int MyUtils::CharToInt(char c) { return (c >= '0' && c <= '9') ? c - '0' : -1; }
