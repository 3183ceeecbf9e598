// The simulator's navaid table filled from a navigation data folder's Navaids.txt, so that the
// simulator and the plugin know the same stations. Each line becomes the entries the simulator would
// hold for it: an NDB, a VOR, an ILS localizer or a stand-alone DME, and a DME entry beside a VOR or
// an ILS that has one.
#include "State.h"

#include <cmath>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace standin {
namespace {

constexpr size_t longestLine = 1024;
constexpr int fieldCount = 11;
constexpr double metresPerFoot = 0.3048;

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ','))
        fields.push_back(field);
    return fields;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<double> number(const std::string& text) {
    std::istringstream in(trimmed(text));
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value) || !in.eof() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Localizers sit on odd tenths from 108.10 to 111.95 MHz.
bool isLocalizerChannel(int frequency10kHz) {
    return frequency10kHz >= 10800 && frequency10kHz <= 11195 && (frequency10kHz / 10) % 2 == 1;
}

std::vector<NavaidRecord> recordsOf(const std::string& line) {
    const std::vector<std::string> f = splitFields(line);
    if (f.size() < fieldCount)
        return {};
    const auto frequency = number(f[2]), vor = number(f[3]), dme = number(f[4]), range = number(f[5]),
               latitude = number(f[6]), longitude = number(f[7]), elevation = number(f[8]);
    if (!frequency || !vor || !dme || !range || !latitude || !longitude || !elevation ||
        std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180 || *frequency <= 0)
        return {};
    NavaidRecord record{0,
                        static_cast<float>(*latitude),
                        static_cast<float>(*longitude),
                        static_cast<float>(*elevation * metresPerFoot),
                        0,
                        0.0f,
                        trimmed(f[0]),
                        trimmed(f[1]),
                        trimmed(f[9]),
                        static_cast<float>(*range)};
    // The file gives NDBs in kHz and the others in MHz, as the navigation database reads them.
    if (*frequency > 190) {
        record.type = xplm_Nav_NDB;
        record.frequency = static_cast<int>(std::lround(*frequency));
        return {record};
    }
    record.frequency = static_cast<int>(std::lround(*frequency * 100.0));
    std::vector<NavaidRecord> records;
    if (isLocalizerChannel(record.frequency))
        record.type = xplm_Nav_ILS;
    else if (*vor == 1)
        record.type = xplm_Nav_VOR;
    else if (*dme == 1)
        record.type = xplm_Nav_DME;
    else
        return {};
    records.push_back(record);
    if (*dme == 1 && record.type != xplm_Nav_DME) {
        record.type = xplm_Nav_DME;
        records.push_back(record);
    }
    return records;
}

} // namespace

int loadNavaids(const std::string& navaidsFile) {
    std::ifstream in(navaidsFile, std::ios::binary);
    if (!in)
        return -1;
    int added = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > longestLine)
            continue;
        for (const NavaidRecord& record : recordsOf(line)) {
            addNavaid(record);
            ++added;
        }
    }
    return added;
}

} // namespace standin
