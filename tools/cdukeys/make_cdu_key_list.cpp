// Writes the runner's list of CDU keys: one row per key of the CDU key table, with the name the web
// page gives it (its path without the slash), its dataref and whether it is a line key, so that the
// stand-in simulator presses the keys the plugin has without building against the plugin's code.
//   make_cdu_key_list <output .h>
#include "cdu/CduKeys.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cdu_key_list <output .h>\n");
        return 2;
    }
    const std::filesystem::path output(argv[1]);
    if (output.has_parent_path())
        std::filesystem::create_directories(output.parent_path());
    std::ofstream out(output, std::ios::binary);
    out << "// Written at build time from the CDU key table: do not edit.\n"
           "#pragma once\n\n"
           "namespace runner {\n\n"
           "struct CduKeyName {\n"
           "    const char* name;    // as the web page names the key\n"
           "    const char* dataref; // the key's dataref\n"
           "    bool lineKey;\n"
           "};\n\n"
           "constexpr CduKeyName cduKeyNames[] = {\n";
    for (const VorlundQ8::CduKey& key : VorlundQ8::cduKeys())
        out << "    {\"" << (key.webPath + 1) << "\", \"" << VorlundQ8::cduKeyDatarefPrefix << key.datarefName
            << "\", " << (key.group == VorlundQ8::CduKeyGroup::Line ? "true" : "false") << "},\n";
    out << "};\n\n} // namespace runner\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_cdu_key_list: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
