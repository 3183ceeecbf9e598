// The CDU's key boxes as the bezel has them and the gauge tests its clicks against, in pop-up
// pixels from the bottom-left corner (left <= x < right, bottom <= y < top), by the key's name.
// Written out here rather than taken from the code, so that a box or a name gone wrong shows.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testkit {

struct CduKeyBox {
    std::string key;
    int left, right, bottom, top;
};

inline std::vector<CduKeyBox> cduKeyBoxes() {
    std::vector<CduKeyBox> boxes;
    const int lineBottoms[] = {614, 580, 546, 513, 480, 446};
    for (int line = 0; line < 6; ++line) {
        boxes.push_back({"L" + std::to_string(line + 1), 8, 42, lineBottoms[line], lineBottoms[line] + 17});
        boxes.push_back(
            {"R" + std::to_string(line + 1), 412, 446, lineBottoms[line], lineBottoms[line] + 17});
    }
    struct Grid {
        std::vector<std::pair<int, int>> columns, rows;
        std::vector<std::vector<std::string>> keys; // by row, then column; "" = no key
    };
    const Grid grids[] = {
        {{{60, 114}, {115, 169}, {169, 223}, {228, 282}, {284, 338}, {340, 394}},
         {{340, 376}, {295, 331}, {250, 286}, {205, 241}},
         {{"INIT REF", "RTE", "DEP ARR", "ALTN", "VNAV", ""},
          {"FIX", "LEGS", "HOLD", "FMC COMM", "PROG", "EXEC"},
          {"MENU", "NAV RAD", "", "", "", ""},
          {"PREV PAGE", "NEXT PAGE", "", "", "", ""}}},
        {{{50, 82}, {92, 124}, {135, 167}},
         {{160, 196}, {114, 150}, {69, 105}, {23, 59}},
         {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {".", "0", "+/-"}}},
        {{{176, 208}, {221, 253}, {266, 298}, {310, 342}, {356, 388}},
         {{248, 284}, {205, 241}, {160, 196}, {114, 150}, {69, 105}, {23, 59}},
         {{"A", "B", "C", "D", "E"},
          {"F", "G", "H", "I", "J"},
          {"K", "L", "M", "N", "O"},
          {"P", "Q", "R", "S", "T"},
          {"U", "V", "W", "X", "Y"},
          {"Z", "SP", "DEL", "/", "CLR"}}},
    };
    for (const Grid& grid : grids)
        for (size_t row = 0; row < grid.rows.size(); ++row)
            for (size_t column = 0; column < grid.columns.size(); ++column)
                if (!grid.keys[row][column].empty())
                    boxes.push_back({grid.keys[row][column], grid.columns[column].first,
                                     grid.columns[column].second, grid.rows[row].first,
                                     grid.rows[row].second});
    return boxes;
}

} // namespace testkit
