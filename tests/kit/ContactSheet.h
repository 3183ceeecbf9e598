// Pictures side by side for a person who has not read the test: a title and notes (what the colours
// mean) above rows of tiles. Each tile is framed on a ground of its own with its name above it, its
// picture clipped to it (a shape drawn up to a picture's edge stops at the frame) and, for a map, a
// scale bar and a north arrow in its corners. A row may start with a caption (the moment it shows);
// tiles go on in a new row after `columns`.
#pragma once

#include "PictureCanvas.h"

#include <string>
#include <vector>

namespace testkit {

class ContactSheet {
public:
    // Pictures with transparent parts show them on `tileGround`.
    explicit ContactSheet(int columns, std::string title = "", const Rgba& tileGround = {40, 40, 40, 255});
    void setTitle(std::string title) { title_ = std::move(title); }
    void addNote(const std::string& line) { notes_.push_back(line); }
    void startRow(const std::string& caption);
    // A map, north up, at `pixelsPerNm` when that is above 0.
    void add(const standin::Picture& picture, const std::string& name, double pixelsPerNm = 0.0);
    bool empty() const { return tiles_.empty(); }
    std::size_t size() const { return tiles_.size(); }
    std::size_t rows() const { return rows_.size(); }

    // The sheet, and where each tile's picture lies on it (y up, as pictures are probed).
    standin::Picture compose(std::vector<PixelBox>* tileBoxes = nullptr) const;

private:
    struct Tile {
        standin::Picture picture;
        std::string name;
        double pixelsPerNm;
    };
    struct Row {
        std::string caption;
        std::vector<std::size_t> tiles;
    };
    int columns_;
    std::string title_;
    Rgba tile_ground_;
    std::vector<std::string> notes_;
    std::vector<Tile> tiles_;
    std::vector<Row> rows_;
};

} // namespace testkit
