#include "cdu/pages/PageRouteRequest.h"

#include "cdu/PageManager.h"
#include "cdu/ScreenCell.h"
#include "cdu/pages/CompanyRouteFiles.h"
#include "cdu/pages/CompanyRouteLoad.h"
#include "util/ReplaceFile.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <string>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;
namespace fs = boost::filesystem;

namespace {

enum class Listing { NoFolder, Listed, Failed };

constexpr char title[] = "AVAILABLE CO ROUTES";
constexpr int titleLength = sizeof title - 1;
constexpr int centredTitleColumn =
    static_cast<int>(Corvane::CDU::PageManager::columnCount / 2) - titleLength / 2;

// Every entry of the folder, sub-folders too, but a save's temporary file; one that is no route file
// is not found when chosen. The temporary files that killed saves left are removed first.
Listing listEntries(const fs::path& folder, std::vector<fs::path>& entries) {
    Sablek::removeLeftoverTemporaryFiles(folder.string());
    boost::system::error_code error;
    const fs::file_status folderStatus = fs::status(folder, error);
    if (folderStatus.type() == fs::file_not_found || (!error && !fs::is_directory(folderStatus)))
        return Listing::NoFolder;
    if (error)
        return Listing::Failed;
    for (fs::directory_iterator entry(folder, error), end; entry != end && !error; entry.increment(error))
        if (CompanyRouteFiles::isListed(entry->path().filename().string()))
            entries.push_back(entry->path());
    return error ? Listing::Failed : Listing::Listed;
}

} // namespace

PageRouteRequest::PageRouteRequest(PageContext& context) : FMSPageBase(context) {
    for (int line = 1; line <= filesPerPage; ++line)
        declareField(Corvane::CDU::PageField::promptAt(static_cast<unsigned>(line), Corvane::CDU::Side::Left,
                                                       "ROUTE FILE", [this, line] { loadRoute(line); }));
}

void PageRouteRequest::enter() {
    files_.clear();
    Listing listing = Listing::Failed;
    try {
        listing = listEntries(CompanyRouteFiles::folder(), files_);
    } catch (const std::exception&) {
        // No aircraft path, or a listing error the error code did not take.
    }
    // A list cut short would offer files under the wrong lines.
    listing_failed_ = listing == Listing::Failed;
    if (listing != Listing::Listed) {
        files_.clear();
        return;
    }
    std::sort(files_.begin(), files_.end());
    // As many pages as the entries fill, one for none: a full last page is followed by no empty one.
    page_count_ = std::max(1, (static_cast<int>(files_.size()) + filesPerPage - 1) / filesPerPage);
    page_index_ = std::min(page_index_, page_count_ - 1);
}

// The title ends before the page number (which begins with a blank), which would cut it if centred.
void PageRouteRequest::update(bool) {
    const std::string pageNumber = " " + std::to_string(page_index_ + 1) + "/" + std::to_string(page_count_);
    const int pageNumberColumn = static_cast<int>(Corvane::CDU::PageManager::columnCount - pageNumber.size());
    const int titleColumn = std::max(0, std::min(centredTitleColumn, pageNumberColumn - titleLength));
    screen().clearRow(0);
    screen().writeText(0, Align::Left, title, Colour::White, TextSize::Large,
                       static_cast<unsigned char>(titleColumn), 0);
    writePageNumber(page_index_ + 1, page_count_, Colour::White, TextSize::Small);
    for (unsigned row = 1; row <= 12; ++row)
        screen().clearRow(row);
    if (listing_failed_) {
        writeLine(1, Align::Left, "NO FILES", Colour::Yellow, TextSize::Large);
        return;
    }
    const std::size_t first = static_cast<std::size_t>(page_index_) * filesPerPage;
    for (std::size_t i = first; i < files_.size() && i < first + filesPerPage; ++i)
        writeLine(static_cast<unsigned>(i - first + 1), Align::Left,
                  CompanyRouteFiles::printableName(files_[i].filename().string()), Colour::White,
                  TextSize::Large);
}

void PageRouteRequest::loadRoute(int line) {
    const std::size_t index = static_cast<std::size_t>(line - 1 + filesPerPage * page_index_);
    if (index >= files_.size())
        return;
    if (context().companyRouteLoad().start(context(), *performance(), files_[index].string()) ==
        CompanyRouteFiles::Outcome::NotFound)
        return;
    screen().setScratchpad("");
    showPage(PageId::Route);
}

void PageRouteRequest::pressNextPage() {
    if (page_index_ < page_count_ - 1)
        ++page_index_;
}

void PageRouteRequest::pressPrevPage() {
    if (page_index_ > 0)
        --page_index_;
}

} // namespace VorlundQ8
