/*
 * Pasted texts pass from host to editor through a mutex-guarded first-in, first-out queue.
 */
#include "term/pasted_text.h"

#include <deque>
#include <mutex>
#include <utility>

#include "term/input.h"

namespace {

std::mutex paste_mutex;
std::deque<std::string> pastes;

}  // namespace

void term_push_pasted_text(std::string text) {
    {
        std::lock_guard lock(paste_mutex);
        pastes.push_back(std::move(text));
    }
    // Comes after the text is stored, so the key can't be read before its paste is queued.
    term_push_key(KEY_PASTE, 0);
}

bool term_take_pasted_text(std::string& text) {
    std::lock_guard lock(paste_mutex);
    // The caller's text stays unchanged here.
    if (pastes.empty()) return false;
    text = std::move(pastes.front());
    pastes.pop_front();
    return true;
}

void term_clear_pasted_text() {
    std::lock_guard lock(paste_mutex);
    pastes.clear();
}
