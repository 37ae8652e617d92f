// The message line at the bottom of the screen.
#pragma once

struct Buffer;

constexpr int MESSAGE_SIZE = 160;
extern char message_text[MESSAGE_SIZE];
extern int message_mode;
// message_text quotes only names and paths, which are UTF-8: shown as UTF-8 in an
// 8-bit buffer too. Other messages may quote the buffer and take its encoding.
extern bool message_utf8;

// Draws message_text now; mode 0 until the next redraw, 1 for one more, 2 until the view changes.
void show_message(int mode);
// Copies text into message_text (truncated) and shows it.
void show_message_text(const char* text, int mode);
// The same for a text that quotes names or paths but no buffer text.
void show_utf8_message(const char* text, int mode);
// Progress messages ("Writing ...", "Scanning subdirectories") take the full
// width, the scroll-bar column included, with mode 0; they quote only names.
void show_progress_message(const char* text);
void open_message_box(const char* title);
void close_message_box();
void show_position();
void set_window_title(const char* name);
void info_display();

// "* " or "- ", then the version or the mode letters, the kind of buffer, the
// name and its flags; cut to fit size bytes with the terminator.
void describe_buffer(char* out, const Buffer* buffer, bool with_version, int size = MESSAGE_SIZE);
