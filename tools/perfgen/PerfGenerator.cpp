/*
 * Builds the tables from the aircraft model, writes each one to a ".tmp" file beside its final
 * name, and reads it back through the same reader. It then checks that the file round-trips byte
 * for byte and that the whole set passes checkTables; only after that are the files renamed into
 * place. `written` pairs each temporary path with its target in forEachTableFile order. The
 * read-back pass relies on that same order to find each file by index. Any failure, an exception
 * included, removes only the temporary files and leaves the folder's existing files as they were.
 */
#include "PerfGenerator.h"

#include "TableChecks.h"
#include "TableGenerator.h"
#include "perf/PerformanceTableFile.h"
#include "perf/PerformanceTables.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace perfgen {

namespace fs = std::filesystem;

namespace {

std::string fileContent(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The classic locale makes number formatting independent of the user's locale. The inner scope
// destroys the archive before the string is taken.
template <class Table> std::string archived(const Table& table) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    {
        boost::archive::text_oarchive archive(stream);
        archive << table;
    }
    return stream.str();
}

} // namespace

bool writeCheckedTables(const std::string& folder, const ModelConstants& constants, std::ostream& errors) {
    const AircraftModel model(constants);
    VorlundQ8::PerformanceTables generated;
    generateTables(model, generated);

    fs::create_directories(folder);
    std::vector<std::pair<fs::path, fs::path>> written; // temporary, final
    std::vector<std::string> failures;
    try {
        forEachTableFile(generated, [&](const char* fileName, const auto& table) {
            const fs::path target = fs::path(folder) / fileName;
            const fs::path temporary = target.string() + ".tmp";
            written.emplace_back(temporary, target);
            VorlundQ8::writeTableFile(temporary.string(), table);
        });

        // Read back exactly as the plugin does; a second write must give the same bytes.
        VorlundQ8::PerformanceTables loaded;
        // Walks `written` in step with the second forEachTableFile pass. That pass must visit the
        // tables in the same order as the first, or a table is read from another table's file.
        size_t index = 0;
        forEachTableFile(loaded, [&](const char* fileName, auto& table) {
            const fs::path& temporary = written[index++].first;
            VorlundQ8::readTableFile(temporary.string(), table);
            // Archiving the loaded table again and comparing it with the file's bytes reports any
            // value the file cannot carry unchanged.
            if (archived(table) != fileContent(temporary))
                failures.push_back(std::string(fileName) + ": does not read back unchanged");
        });
        loaded.fillCodeTables();
        const auto checkFailures = checkTables(loaded);
        failures.insert(failures.end(), checkFailures.begin(), checkFailures.end());
    } catch (const std::exception& error) {
        failures.push_back(std::string("writing or reading the tables failed: ") + error.what());
    }

    if (!failures.empty()) {
        for (const auto& failure : failures)
            errors << "perfgen: check failed: " << failure << "\n";
        for (const auto& file : written) {
            // Removal errors are ignored so that cleanup still reaches every remaining temporary
            // file.
            std::error_code ignored;
            fs::remove(file.first, ignored);
        }
        return false;
    }
    for (const auto& file : written)
        fs::rename(file.first, file.second);
    return true;
}

} // namespace perfgen
