/*
 * Builds PageField values: each factory sets line, side, name and one handler (prompt, entry or
 * select), and the setters return the field itself so further traits can be chained, e.g.
 * entryAt(...).selecting(...).onSubPage(1).
 */
#include "cdu/PageField.h"

#include <utility>

namespace Corvane::CDU {

namespace {

PageField fieldAt(unsigned line, Side side, std::string name) {
    PageField field;
    field.line = line;
    field.side = side;
    field.name = std::move(name);
    return field;
}

} // namespace

PageField PageField::promptAt(unsigned line, Side side, std::string name, Action action) {
    PageField field = fieldAt(line, side, std::move(name));
    field.prompt = std::move(action);
    return field;
}

PageField PageField::entryAt(unsigned line, Side side, std::string name, Entry entry) {
    PageField field = fieldAt(line, side, std::move(name));
    field.entry = std::move(entry);
    return field;
}

PageField PageField::selectAt(unsigned line, Side side, std::string name, Action select) {
    PageField field = fieldAt(line, side, std::move(name));
    field.select = std::move(select);
    return field;
}

PageField& PageField::onSubPage(int index) {
    subPage = index;
    return *this;
}

PageField& PageField::onSubPagesFrom(int index) {
    // subPage is set to -1 so that standsOn() compares against fromSubPage; a later onSubPage()
    // call overrides this again.
    subPage = -1;
    fromSubPage = index;
    return *this;
}

PageField& PageField::selecting(Action action) {
    // Adds a select handler to any field, so a field built by entryAt() can also act on an empty
    // scratchpad.
    select = std::move(action);
    return *this;
}

PageField& PageField::takingEmpty() {
    entryWhenEmpty = true;
    return *this;
}

PageField& PageField::showing(std::string text) {
    shows = std::move(text);
    return *this;
}

PageField& PageField::erasing(Erase action) {
    erase = std::move(action);
    return *this;
}

} // namespace Corvane::CDU
