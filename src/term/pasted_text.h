// Text pasted as a whole (a terminal's bracketed paste): the host queues the
// text and one KEY_PASTE event; the editor takes the text when it reads that
// key and inserts it as it is, without the rules of typing.
#pragma once
#include <string>

// Host side: queues the text and its KEY_PASTE event.
void term_push_pasted_text(std::string text);
// Editor side: the oldest queued paste; false when none is left.
bool term_take_pasted_text(std::string& text);
// Tests: forgets every queued paste.
void term_clear_pasted_text();
