/*
 * Lays tiles out as a grid of equal cells, each as large as the largest picture added, under a
 * heading of title and notes. `add` stores each tile once in `tiles_` and puts its index into the
 * current row; `startRow` opens a captioned row, and a row that reaches `columns_` tiles makes the
 * next `add` open an uncaptioned one. `compose` first measures the whole sheet from the fonts, the
 * cell size and the rows, then draws on a canvas of exactly that size. It can also report each
 * tile's cell as a y-up box, indexed in the order the tiles were added.
 */
#include "ContactSheet.h"

#include <algorithm>

namespace testkit {

namespace {

const Rgba sheetGround{22, 24, 30, 255};
const Rgba frameGrey{120, 124, 134, 255};
const Rgba captionAmber{250, 200, 110, 255};
const Rgba markWhite{235, 235, 235, 255};
constexpr int margin = 14;
constexpr int gap = 14;

} // namespace

// A column count below 1 becomes 1, so the row-full test in `add` can never be true for an empty
// row.
ContactSheet::ContactSheet(int columns, std::string title, const Rgba& tileGround)
    : columns_(std::max(columns, 1)), title_(std::move(title)), tile_ground_(tileGround) {}

void ContactSheet::startRow(const std::string& caption) {
    // The new row takes the following tiles even if the previous row is left short; tiles past
    // `columns_` still spill into uncaptioned rows.
    rows_.push_back({caption, {}});
}

void ContactSheet::add(const standin::Picture& picture, const std::string& name, double pixelsPerNm) {
    // A picture with no pixels is dropped without an index, so it gets no entry in the boxes
    // `compose` reports.
    if (picture.width <= 0 || picture.height <= 0)
        return;
    // With 3 columns, the fourth tile finds the last row holding 3 tiles and opens row two.
    if (rows_.empty() || static_cast<int>(rows_.back().tiles.size()) >= columns_)
        rows_.push_back({"", {}});
    // The index is taken before the tile is appended, so it is the position the tile is about to
    // occupy.
    rows_.back().tiles.push_back(tiles_.size());
    tiles_.push_back({picture, name, pixelsPerNm});
}

standin::Picture ContactSheet::compose(std::vector<PixelBox>* tileBoxes) const {
    const PictureFont titleFont(17), noteFont(12), nameFont(11);
    // Starting at 1 keeps the cells positive on a sheet with no tiles.
    int cellWidth = 1, cellHeight = 1;
    for (const Tile& tile : tiles_) {
        cellWidth = std::max(cellWidth, tile.picture.width);
        cellHeight = std::max(cellHeight, tile.picture.height);
    }
    // Uses the longest row actually filled rather than `columns_`, so a sheet whose rows are all
    // short is no wider than it needs to be.
    int columns = 1;
    for (const Row& row : rows_)
        columns = std::max(columns, static_cast<int>(row.tiles.size()));
    // Each cell takes its picture width, 2 for the frame and a gap, and the last gap is removed.
    // Two 100-pixel columns give 14 + 2 × 116 − 14 + 14 = 246, unless the title is wider.
    int width = std::max(margin + columns * (cellWidth + 2 + gap) - gap + margin,
                         2 * margin + titleFont.width(title_));
    for (const std::string& note : notes_)
        width = std::max(width, 2 * margin + noteFont.width(note));
    const int headHeight = margin + (title_.empty() ? 0 : titleFont.lineHeight() + 4) +
                           static_cast<int>(notes_.size()) * (noteFont.lineHeight() + 2) + gap;
    int height = headHeight;
    for (const Row& row : rows_)
        height += (row.caption.empty() ? 0 : noteFont.lineHeight() + 2) + nameFont.lineHeight() + cellHeight +
                  2 + gap;
    height += margin - gap;

    PictureCanvas sheet(width, height, sheetGround);
    int y = margin;
    if (!title_.empty()) {
        sheet.text(titleFont, title_, margin, y, titleWhite);
        y += titleFont.lineHeight() + 4;
    }
    for (const std::string& note : notes_) {
        sheet.text(noteFont, note, margin, y, textGrey);
        y += noteFont.lineHeight() + 2;
    }
    // Rows start at the measured head height, which includes the gap after the title and notes.
    y = headHeight;
    if (tileBoxes != nullptr)
        tileBoxes->assign(tiles_.size(), PixelBox{0, 0, 0, 0});
    for (const Row& row : rows_) {
        if (!row.caption.empty()) {
            sheet.text(noteFont, row.caption, margin, y, captionAmber);
            y += noteFont.lineHeight() + 2;
        }
        int x = margin;
        for (const std::size_t index : row.tiles) {
            const Tile& tile = tiles_[index];
            // The name is clipped to its cell so that a long name stops at the neighbour's frame.
            sheet.clipTo(x, y, x + cellWidth + 2, y + nameFont.lineHeight());
            sheet.text(nameFont, tile.name, x + 1, y, textGrey);
            // The picture starts one pixel inside the frame, just below the name line.
            const int left = x + 1, top = y + nameFont.lineHeight() + 1;
            sheet.clipToCanvas();
            sheet.outline(left - 1, top - 1, left + cellWidth + 1, top + cellHeight + 1, frameGrey);
            // Clipping to the cell keeps the ground, picture, scale bar and north arrow within the
            // frame.
            sheet.clipTo(left, top, left + cellWidth, top + cellHeight);
            // The ground shows through transparent parts and fills the area beside a picture
            // smaller than the cell, which sits at the top left.
            sheet.fill(left, top, left + cellWidth, top + cellHeight, tile_ground_);
            sheet.paste(tile.picture, left, top);
            if (tile.pixelsPerNm > 0.0) {
                // The scale bar sits in the lower left and is at most a quarter of the cell wide;
                // the north arrow sits in the upper right.
                drawScaleBar(sheet, nameFont, left + 10, top + cellHeight - 8, tile.pixelsPerNm,
                             cellWidth / 4, markWhite);
                drawNorthArrow(sheet, nameFont, left + cellWidth - 18, top + 8, markWhite);
            }
            sheet.clipToCanvas();
            if (tileBoxes != nullptr)
                (*tileBoxes)[index] = {left, height - (top + cellHeight), left + cellWidth, height - top};
            x += cellWidth + 2 + gap;
        }
        y += nameFont.lineHeight() + cellHeight + 2 + gap;
    }
    return sheet.picture();
}

} // namespace testkit
