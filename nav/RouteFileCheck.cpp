/*
 * Checks a route file's text in one forward pass before the archive reads it. A Scanner moves one
 * position through the text: it skips the prolog, then reads character data, opening tags and
 * closing tags until the root element closes, and throws with the line number at the first fault.
 * A stack of OpenElement entries holds the open elements. An opening tag marks its parent as
 * having children, and counts it when it is an "item". A closing "count" element stores its number
 * on the parent, which is compared with the parent's items when the parent closes.
 */
#include "nav/RouteFileCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace Corvane {
namespace Navigation {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c) {
    return isNameStart(c) || isDigit(c) || c == '-' || c == '.';
}

// An element still open, with what its children said and were.
struct OpenElement {
    std::string name;
    // Offset just past the start tag's '>'; a "count" element's digits are cut from here up to its
    // closing tag.
    std::size_t contentStart = 0;
    bool hasChildren = false;
    // Set by a child "count", whose value goes in declaredItems; items counts the direct "item"
    // children, and the two are compared when this element closes.
    bool hasCount = false;
    unsigned long long declaredItems = 0;
    unsigned long long items = 0;
};

// The check goes this far between two calls of its `between`.
constexpr std::size_t kBytesBetweenPauses = 64 * 1024;

class Scanner {
public:
    Scanner(const std::string& text, const std::function<void()>& between) : text_(text), between_(between) {}

    void run() {
        if (text_.size() > RouteFileCheck::maximumBytes)
            fail("larger than " + std::to_string(RouteFileCheck::maximumBytes) + " bytes");
        skipProlog();
        // A comment before the root is not skipped by skipProlog and fails here, since '!' cannot
        // start a name.
        if (!at("<") || !isNameStart(peek(1)))
            fail("no root element");
        bool rootClosed = false;
        // Each pause falls 64 KiB after the position of the last one and is checked only between
        // tags and runs of text; an exception from `between` leaves check from here.
        std::size_t pauseAt = kBytesBetweenPauses;
        while (!rootClosed) {
            if (position_ >= pauseAt && between_) {
                between_();
                pauseAt = position_ + kBytesBetweenPauses;
            }
            // open_ is not empty here: the first iteration opens the root, and the loop ends as
            // soon as the root closes.
            if (position_ >= text_.size())
                fail("cut short inside <" + open_.back().name + ">");
            if (text_[position_] != '<')
                characterData();
            else if (at("</"))
                rootClosed = closingTag();
            else if (isNameStart(peek(1)))
                openingTag();
            else
                fail("unexpected markup");
        }
        skipSpace();
        if (position_ != text_.size())
            fail("text after the root element");
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        const std::size_t end = std::min(position_, text_.size());
        const long line = 1 + std::count(text_.begin(), text_.begin() + static_cast<long>(end), '\n');
        throw std::runtime_error("Route file is damaged: " + what + " (line " + std::to_string(line) + ")");
    }

    // Returns '\0' past the end, which no character test accepts, so each reading loop stops at
    // the end of the text without a bound check of its own.
    char peek(std::size_t ahead) const {
        return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
    }
    bool at(const char* literal) const {
        return text_.compare(position_, std::strlen(literal), literal) == 0;
    }
    void skipSpace() {
        while (position_ < text_.size() && isSpace(text_[position_]))
            ++position_;
    }
    void expect(char c, const char* where) {
        if (peek(0) != c)
            fail(std::string("expected '") + c + "' " + where);
        ++position_;
    }
    std::string name() {
        const std::size_t start = position_;
        if (!isNameStart(peek(0)))
            fail("a tag without a name");
        while (isNameChar(peek(0)))
            ++position_;
        return text_.substr(start, position_ - start);
    }

    // The XML declaration and the document type, before the root element.
    void skipProlog() {
        for (;;) {
            skipSpace();
            // A "<?...?>" declaration ends at its "?>", and a "<!...>" such as the document type
            // ends at its first '>'; a comment is left for run to refuse.
            const char* end = at("<?") ? "?>" : at("<!") && !at("<!--") ? ">" : nullptr;
            if (end == nullptr)
                return;
            const std::size_t found = text_.find(end, position_ + 2);
            if (found == std::string::npos)
                fail("unterminated declaration");
            position_ = found + std::strlen(end);
        }
    }

    void characterData() {
        if (open_.empty())
            fail("text outside the root element");
        while (position_ < text_.size() && text_[position_] != '<') {
            if (text_[position_] == '&')
                reference();
            else
                ++position_;
        }
    }

    // The five named references and numeric ones, which the archive decodes.
    void reference() {
        static const char* const named[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"};
        for (const char* entity : named)
            if (at(entity)) {
                position_ += std::strlen(entity);
                return;
            }
        // A numeric reference needs one to eight digits and a ';': "&#x41;" passes with two hex
        // digits, while "&#;" and "&nbsp;" fail with none.
        std::size_t digits = 0;
        if (at("&#x"))
            for (position_ += 3; std::isxdigit(static_cast<unsigned char>(peek(0))); ++position_)
                ++digits;
        else if (at("&#"))
            for (position_ += 2; isDigit(peek(0)); ++position_)
                ++digits;
        if (digits == 0 || digits > 8 || peek(0) != ';')
            fail("a malformed character reference");
        ++position_;
    }

    void openingTag() {
        ++position_;
        OpenElement element;
        element.name = name();
        for (;;) {
            // An attribute must follow space. When skipSpace moves nothing after the name or the
            // last value, as in <a b="1"c="2">, the tag fails; a text cut inside a tag fails the
            // same way.
            const std::size_t before = position_;
            skipSpace();
            if (at("/>"))
                fail("an empty-element tag <" + element.name + "/>");
            if (peek(0) == '>')
                break;
            if (position_ == before)
                fail("attributes of <" + element.name + "> not separated");
            attribute();
        }
        ++position_;
        // Checked after the tag is read: with 64 elements open, the next start tag fails, so the
        // root and 63 levels below it pass.
        if (open_.size() >= RouteFileCheck::maximumDepth)
            fail("nested deeper than " + std::to_string(RouteFileCheck::maximumDepth) + " levels");
        if (!open_.empty()) {
            // Only the direct parent counts an "item"; an item inside a deeper element counts for
            // that element instead.
            open_.back().hasChildren = true;
            if (element.name == "item")
                ++open_.back().items;
        }
        element.contentStart = position_;
        open_.push_back(std::move(element));
    }

    // Only double-quoted values are read, so a single quote fails at the expect; a value cut short
    // fails there too, since peek gives '\0'.
    void attribute() {
        name();
        skipSpace();
        expect('=', "after an attribute name");
        skipSpace();
        expect('"', "to open an attribute value");
        while (position_ < text_.size() && text_[position_] != '"') {
            if (text_[position_] == '<')
                fail("'<' inside an attribute value");
            if (text_[position_] == '&')
                reference();
            else
                ++position_;
        }
        expect('"', "to close an attribute value");
    }

    // True when it closes the root element.
    bool closingTag() {
        const std::size_t contentEnd = position_;
        position_ += 2;
        const std::string closed = name();
        skipSpace();
        expect('>', "to end a closing tag");
        // Names are compared whole, so </ab> does not close <a>.
        if (open_.empty() || closed != open_.back().name)
            fail("</" + closed + "> closes " +
                 (open_.empty() ? std::string("nothing") : "<" + open_.back().name + ">"));
        OpenElement element = std::move(open_.back());
        open_.pop_back();
        // Counts are compared only when the collection closes, so a count may stand before or
        // after its items; a count of 2 with three "item" children fails here.
        if (element.hasCount && element.declaredItems != element.items)
            fail("<" + element.name + "> declares " + std::to_string(element.declaredItems) +
                 " items and holds " + std::to_string(element.items));
        if (element.name == "count" && !open_.empty())
            declareCount(element, contentEnd);
        return open_.empty();
    }

    void declareCount(const OpenElement& count, std::size_t contentEnd) {
        const std::string digits = text_.substr(count.contentStart, contentEnd - count.contentStart);
        // Ten digits hold every count a file within the size limit can have.
        if (count.hasChildren || digits.empty() || digits.size() > 10 ||
            !std::all_of(digits.begin(), digits.end(), isDigit))
            fail("a count that is not a number");
        OpenElement& collection = open_.back();
        if (collection.hasCount)
            fail("<" + collection.name + "> has two counts");
        collection.hasCount = true;
        collection.declaredItems = std::stoull(digits);
    }

    const std::string& text_;
    const std::function<void()>& between_;
    std::size_t position_ = 0;
    std::vector<OpenElement> open_;
};

} // namespace

void RouteFileCheck::check(const std::string& text, const std::function<void()>& between) {
    Scanner(text, between).run();
}

} // namespace Navigation
} // namespace Corvane
