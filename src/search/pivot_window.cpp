/*
 * Places a scan window over the load block that holds a line's text, so that one scan can cover
 * many lines. Text outside the load blocks gets no window; find_alone searches a single line by
 * itself.
 */
#include "search/pivot_window.h"

#include "model/buffer.h"

namespace {
constexpr size_t MAX_SPAN = 64 * 1024;
}

int PivotWindow::find_alone(const unsigned char* text, int n, int from) const {
    return find_in_line(*pattern_, text, n, from);
}

bool PivotWindow::start_at(const unsigned char* text, const unsigned char* end) {
    if (text < block_ || end > block_end_) {
        const LoadBlock* found = nullptr;
        for (const LoadBlock& block : buffer_->load_blocks) {
            const unsigned char* bytes = static_cast<const unsigned char*>(block.bytes);
            if (text >= bytes && end <= bytes + block.size) {
                found = &block;
                break;
            }
        }
        if (!found) return false;  // a malloc'ed text, or one kept in its record
        block_ = static_cast<const unsigned char*>(found->bytes);
        block_end_ = block_ + found->size;
    }
    size_t left = static_cast<size_t>(block_end_ - text);
    window_end_ = text + (span_ < left ? span_ : left);
    // A line longer than the span is still covered to its end.
    if (window_end_ < end) window_end_ = end;
    // Later windows grow, until the span reaches 64 KiB.
    if (span_ < MAX_SPAN) span_ *= 2;
    scan_from(text);
    return true;
}
