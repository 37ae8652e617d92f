// Alerts, the start-up error screen, prompts and the abort check.
#pragma once
#include "term/keys.h"

using CharFilter = bool (*)(int c);

// Modal error box that waits for a key or a click.
void alert(const char* message);
// Full-screen start-up error; returns the key that dismissed it.
KeyCode startup_error(const char* detail);
// 13 (Enter), 10 (ctrl+Enter) or 27 (cancelled).
// The answer is text in the current buffer's encoding; utf8 names the encoding
// for an answer that is not (a file name).
int prompt_string(const char* prompt, char* buffer, int max_length, CharFilter filter);
int prompt_string(const char* prompt, char* buffer, int max_length, CharFilter filter, bool utf8);
int prompt_number(const char* prompt, int current);
extern bool prompt_cancelled;
// True when the user pressed Esc, ctrl+C or ctrl+G (shows "Abort").
bool check_abort();
