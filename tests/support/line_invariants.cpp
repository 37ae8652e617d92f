/*
 * Recounts a buffer's line list from scratch and compares it with the links, positions and cached
 * numbers stored in the buffer, returning the first mismatch as text. The checks build on each
 * other: the next chain is proved finite, then the display links are proved to stay inside it and
 * run forward, and only then are folds, visible lines and caches judged. prime_caches stores
 * counted values, so that a later check can show which cache an edit left stale.
 */
#include "line_invariants.h"

#include <unordered_map>
#include <vector>

#include "model/buffer.h"

namespace {

std::string describe(const char* what, int number) { return std::string(what) + " (line " + std::to_string(number) + ")"; }

}  // namespace

std::string check_line_invariants(const Buffer* buffer) {
    if (!buffer->first_line) return "no first line";
    std::vector<Line*> lines;
    std::unordered_map<const Line*, int> order;
    for (Line* line = buffer->first_line; line; line = line->next()) {
        if (order.count(line)) return "next chain has a cycle";
        order[line] = static_cast<int>(lines.size());
        lines.push_back(line);
        if (lines.size() > 10'000'000) return "next chain too long";
    }
    // Null counts as the position after the last line, so a link to the end compares as the
    // furthest one. order.at throws for a foreign line, which is why membership is checked before
    // index_of is called.
    auto index_of = [&](const Line* line) { return line ? order.at(line) : static_cast<int>(lines.size()); };

    // Outermost line (lowest file position) whose display_next is each line.
    std::unordered_map<const Line*, const Line*> shown_above;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line* line = lines[i];
        int n = static_cast<int>(i) + 1;
        if (line->length > line->capacity() || line->capacity() > 0x7FFF) return describe("length or capacity out of range", n);
        if (line->capacity() && !line->text) return describe("capacity without text", n);
        if (line->display_next() && !order.count(line->display_next())) return describe("display_next outside the buffer", n);
        if (line->display_prev() && !order.count(line->display_prev())) return describe("display_prev outside the buffer", n);
        if (index_of(line->display_next()) <= static_cast<int>(i)) return describe("display_next does not go forward", n);
        if (line->display_next() && !shown_above.count(line->display_next())) shown_above[line->display_next()] = line;
    }
    // Folds nest: a header hidden inside a fold ends no later than that fold.
    std::vector<int> open_ends;
    // open_ends is a stack of the end positions of the folds around line i, innermost last. Ends
    // are exclusive, so a fold is popped once i reaches its end. Inside a fold ending at index 4,
    // an inner fold may also end at 4, but one ending at 5 crosses it.
    for (size_t i = 0; i < lines.size(); ++i) {
        while (!open_ends.empty() && open_ends.back() <= static_cast<int>(i)) open_ends.pop_back();
        const Line* line = lines[i];
        if (is_fold_header(line)) {
            int end = index_of(line->display_next());
            if (!open_ends.empty() && end > open_ends.back()) return describe("fold crosses the end of its outer fold", static_cast<int>(i) + 1);
            open_ends.push_back(end);
        }
    }
    if (buffer->first_line->display_prev()) return "first line has a display_prev";
    for (size_t i = 1; i < lines.size(); ++i) {
        const Line* line = lines[i];
        auto above = shown_above.find(line);
        const Line* expected = above != shown_above.end() ? above->second : lines[i - 1];
        if (above == shown_above.end() && !is_fold_header(lines[i - 1]))
            return describe("line is neither shown below a line nor first under a fold", static_cast<int>(i) + 1);
        if (line->display_prev() != expected) return describe("display_prev is wrong", static_cast<int>(i) + 1);
    }

    std::unordered_map<const Line*, int> visible;
    // This walk ends because display_next was shown above to move forward.
    for (const Line* line = buffer->first_line; line; line = line->display_next()) {
        int at = static_cast<int>(visible.size());
        visible[line] = at;
    }
    auto number = [&](const Line* line) { return order.count(line) ? order.at(line) + 1 : 0; };
    if (!visible.count(buffer->cursor_line)) return "cursor line is not a visible line of the buffer";
    if (buffer->cursor_index < 0 || buffer->cursor_index > buffer->cursor_line->length) return "cursor index out of range";
    if (!visible.count(buffer->top_line)) return "top line is not a visible line of the buffer";
    if (buffer->anchor_line) {
        if (!order.count(buffer->anchor_line)) return "anchor line is not in the buffer";
        if (buffer->anchor_index < 0 || buffer->anchor_index > buffer->anchor_line->length) return "anchor index out of range";
    }
    // Line numbers start at 1, so only a positive cache claims to be known; number() gives 0 for a
    // foreign line, which then fails the comparison.
    if (buffer->line_number_cache > 0 && number(buffer->line_number_line) != buffer->line_number_cache)
        return "line_number_cache " + std::to_string(buffer->line_number_cache) + " but the line is number " +
               std::to_string(number(buffer->line_number_line));
    // This index starts at 0 and counts visible lines only, so 0 is a known value and a negative
    // one means unknown.
    if (buffer->top_index_cache >= 0) {
        auto at = visible.find(buffer->top_index_line);
        if (at == visible.end()) return "top_index_line is not a visible line";
        if (at->second != buffer->top_index_cache)
            return "top_index_cache " + std::to_string(buffer->top_index_cache) + " but the line is at " +
                   std::to_string(at->second);
    }
    if (buffer->line_count >= 0 && buffer->line_count != static_cast<int>(order.size()))
        return "line_count " + std::to_string(buffer->line_count) + " but the buffer has " +
               std::to_string(order.size()) + " lines";
    if (buffer->line_count >= 0 && buffer->last_line != lines.back()) return "last_line is not the last line";
    // last_shown is compared only when its version equals the current line_links_version; with
    // another version a stale value is accepted.
    if (buffer->last_shown_version == line_links_version) {
        const Line* last_shown = buffer->first_line;
        while (last_shown->display_next()) last_shown = last_shown->display_next();
        if (buffer->last_shown != last_shown)
            return "last_shown is line " + std::to_string(number(buffer->last_shown)) + " but the last line shown is " +
                   std::to_string(number(last_shown));
        if (buffer->last_shown_number >= 0 && buffer->last_shown_number != number(last_shown))
            return "last_shown_number " + std::to_string(buffer->last_shown_number) + " but the line is number " +
                   std::to_string(number(last_shown));
    }
    if (buffer->visible_count >= 0 && buffer->visible_count != static_cast<int>(visible.size()))
        return "visible_count " + std::to_string(buffer->visible_count) + " but " + std::to_string(visible.size()) +
               " lines are visible";
    return "";
}

void prime_caches(Buffer* buffer) {
    int number = 1;
    // The cursor line must be in the next chain, since nothing else ends this loop.
    for (const Line* line = buffer->first_line; line != buffer->cursor_line; line = line->next()) ++number;
    buffer->line_number_cache = number;
    buffer->line_number_line = buffer->cursor_line;
    int count = 0;
    for (Line* line = buffer->first_line; line; line = line->display_next()) {
        // A top line hidden in a fold is not met on this walk, which leaves top_index_cache as it
        // was.
        if (line == buffer->top_line) {
            buffer->top_index_cache = count;
            buffer->top_index_line = line;
        }
        ++count;
    }
    buffer->visible_count = count;
    buffer->line_count = 1;
    buffer->last_line = buffer->first_line;
    for (; buffer->last_line->next(); buffer->last_line = buffer->last_line->next()) ++buffer->line_count;
}

std::string buffer_text(const Buffer* buffer) {
    std::string text;
    for (const Line* line = buffer->first_line; line; line = line->next()) {
        if (line != buffer->first_line) text += '\n';
        if (line->length) text.append(line->chars(), line->length);
    }
    return text;
}
