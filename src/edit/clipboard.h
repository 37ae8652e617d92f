// The system clipboard, reached only through the kill buffer and the host.
#pragma once
#include <cstddef>
#include <string>

struct Buffer;

// Text of an 8-bit buffer as UTF-8: each byte of 0x80 and above as its code
// page 437 glyph.
std::string cp437_text_as_utf8(const std::string& text);
// UTF-8 text as the code page 437 bytes of an 8-bit buffer; bytes that are not
// UTF-8 stay as they are. False, with a message, for a character that has no
// such byte: then the text is left alone and nothing of it is to be inserted.
bool utf8_text_as_cp437(std::string& text);
// Text taken from `from` as the clipboard and the primary selection hold it:
// UTF-8, converted from an 8-bit buffer's code page.
std::string text_for_clipboard(const Buffer* from, std::string text);
// Sends the kill buffer's lines, joined by LF, to the clipboard.
void send_kill_to_clipboard();
// The kill buffer's lines joined by LF (no separator after the last).
std::string kill_text_for_clipboard(const Buffer* kill);
// Inserts clipboard text at the kill buffer's cursor: a NUL ends it, CR, LF
// and CR LF each end a line. False when a line could not be made.
bool fill_kill_buffer(Buffer* kill, const char* text, size_t length);
// Inserts pasted text (KEY_PASTE: the host's, or the primary selection's of a
// middle click) at the cursor as it is: line ends become line breaks; no
// auto-indent, wordwrap or tab conversion.
void insert_pasted_text();
