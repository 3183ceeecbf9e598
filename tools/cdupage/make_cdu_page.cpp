// Writes the remote CDU's web page: its template with the CDU key table in place of "@CDU_KEYS@",
// as a JavaScript array of one object per key (its web path, bezel label, group, the text it types
// and its box on the bezel), so that the page offers exactly the keys the plugin answers.
//   make_cdu_page <template .html.in> <output .html>
#include "cdu/CduKeys.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

const std::string marker = "@CDU_KEYS@";

const char* groupName(VorlundQ8::CduKeyGroup group) {
    switch (group) {
    case VorlundQ8::CduKeyGroup::Line:
        return "line";
    case VorlundQ8::CduKeyGroup::Mode:
        return "mode";
    case VorlundQ8::CduKeyGroup::Numeric:
        return "numeric";
    case VorlundQ8::CduKeyGroup::Alphabetic:
        return "alphabetic";
    }
    return "";
}

// A JavaScript string literal of plain text.
std::string quoted(const std::string& text) {
    std::string literal = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            literal += '\\';
        literal += c;
    }
    return literal + "\"";
}

std::string keyList() {
    std::ostringstream list;
    list << "[\n";
    for (const VorlundQ8::CduKey& key : VorlundQ8::cduKeys())
        list << "  {path: " << quoted(key.webPath) << ", label: " << quoted(key.bezelLabel)
             << ", group: " << quoted(groupName(key.group)) << ", typed: " << quoted(key.typed)
             << ", left: " << key.box.left << ", right: " << key.box.right << ", bottom: " << key.box.bottom
             << ", top: " << key.box.top << "},\n";
    list << "]";
    return list.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_cdu_page <template .html.in> <output .html>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t at = page.find(marker);
    if (!in || at == std::string::npos || page.find(marker, at + 1) != std::string::npos) {
        std::fprintf(stderr, "make_cdu_page: %s must hold %s once\n", argv[1], marker.c_str());
        return 1;
    }
    const std::filesystem::path output(argv[2]);
    if (output.has_parent_path())
        std::filesystem::create_directories(output.parent_path());
    std::ofstream out(output, std::ios::binary);
    out << page.substr(0, at) << keyList() << page.substr(at + marker.size());
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_cdu_page: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
