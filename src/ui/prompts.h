// Alerts, the start-up error screen, prompts and the abort check.
#pragma once
#include "term/keys.h"

using CharFilter = bool (*)(int c);

// Modal error box that waits for a key or a click.
void alert(const char* message);
// Full-screen start-up error; returns the key that dismissed it.
KeyCode startup_error(const char* detail);
// 13 (Enter), 10 (ctrl+Enter) or 27 (cancelled).
int prompt_string(const char* prompt, char* buffer, int max_length, CharFilter filter);
int prompt_number(const char* prompt, int current);
extern bool prompt_cancelled;
// True when the user pressed Esc, ctrl+C or ctrl+G (shows "Abort").
bool check_abort();
