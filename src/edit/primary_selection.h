// The X primary selection as the editor sees it: the host is told when a
// selection is made or changed and asks for its text only when another
// program wants it, so moving the cursor over a large block builds nothing.
#pragma once
#include <cstddef>
#include <string>

struct Buffer;

// After each command and mouse action: a new or changed selection of the
// current buffer is offered to the host.
void note_selection();
// The current buffer's selection is about to end (clear_selection): while vux
// still holds the primary selection its text is kept, so it pastes on.
void selection_ending();
// The text of vux's primary selection (UTF-8, lines joined by LF): the offered
// selection while it lasts, then the text it had when it ended.
bool primary_text(std::string& text);
// A middle click: takes the text it pastes (vux's own primary selection, or
// another program's) for the paste that follows; false when there is none.
bool fetch_primary_paste();
// The text fetch_primary_paste took, once.
bool take_primary_paste(std::string& text);
// The text of a buffer's selection from its anchor to its cursor, lines joined
// by LF, as the clipboard takes it; false (text cut short) above `limit` bytes.
bool selection_text(const Buffer* buffer, std::string& text, size_t limit);
// Tests: forgets what was offered, kept and fetched.
void reset_primary_selection();
