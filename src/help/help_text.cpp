// The text of the help buffer. Headings stand at the left margin, their bodies
// three blanks in, and the explanation of an entry deeper still, so that folding
// by indentation turns every topic, and every entry in it, into a fold. The
// empty last line lets the last topic fold whole.
#include "help/help_buffer.h"

namespace {

// Holds the help as one constant string that help_text hands out and help_buffer.cpp cuts into
// lines at the newlines. It is a raw literal, so quotes, backslashes, line breaks and leading
// blanks reach the reader exactly as typed, and the text must not contain a closing parenthesis
// directly followed by a double quote, which would end it. That sequence is used once on purpose,
// in the introduction, to join in VUX_VERSION, which therefore has to be a string literal itself.
// The text starts right after the opening parenthesis, so the buffer has no empty first line.
constexpr const char help_source[] = R"(Put the cursor on a topic and press ctrl+F (Fold) to open or close it; the
Fold entry of the right-button menu does the same. Press ctrl+C to leave help.

Introduction
   VUX is a folding text editor for programmers, version )" VUX_VERSION R"(.
   It edits many files at once, each as a list of lines of plain 8-bit text.
   Blocks of lines can be folded out of sight by their indentation, so that a
   long file reads like its own table of contents; every editing command
   works across folds.

   This help is an ordinary file in a read-only buffer named "help". Move
   through it with the usual keys, search it with ctrl+S, open and close its
   folds with ctrl+F, and close it with ctrl+C like any other file.

History
   VUX grew out of a small editor written for its author's own programming.
   Folding by indentation, the kill buffer that is itself a file, and the
   browse lists of search hits and compiler messages came first; syntax
   colours, tools, macros and the configuration dialogs were added as they
   were needed.

Terms of use
   VUX is free software under the MIT licence (SPDX: MIT). Keep backups of
   anything that matters (see Config, MakeBackups).

   Copyright (c) 2026 the vux developers

   Permission is hereby granted, free of charge, to any person obtaining a
   copy of this software and associated documentation files (the
   "Software"), to deal in the Software without restriction, including
   without limitation the rights to use, copy, modify, merge, publish,
   distribute, sublicense, and/or sell copies of the Software, and to permit
   persons to whom the Software is furnished to do so, subject to the
   following conditions:

   The above copyright notice and this permission notice shall be included
   in all copies or substantial portions of the Software.

   THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
   IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
   FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL
   THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
   LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
   FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
   DEALINGS IN THE SOFTWARE.

Command line options
   vux [options] file ...
      Each file name may hold the wildcards * and ?. Options that change how a
      file is opened apply to the next file name only, and can be combined:
      vux -r -h data.bin opens data.bin read-only in hex.
   -a
      Open the next file as text, whatever its extension says.
   -b
      Open the next file in binary mode: 64 bytes a line, every byte an
      ordinary character.
   -h
      Open the next file in hex mode: 16 bytes a line as hexadecimal digits.
   -e
      Use the next file as an error list (a browser file, see Browsing).
   -f
      Fold the next file by indentation as soon as it is loaded.
   -i
      Open the next file with auto indent on.
   -r
      Open the next file read-only.
   -w[col]
      Open the next file with wordwrap on, at col or at the configured
      WrapColumn.
   -g<line>
      Go to the given line of the first file.
   -s<ext>
      Colour the syntax as for files with the extension <ext>.
   -t<size>
      Set the tab size.
   ?<text>
      Browse for <text> in the files given.
   -<w>x<h> and -<x>+<y>
      Size and place the window, in characters.
   +<line>
      Go to the given line of the first file, as -g<line>.
   -
      Read standard input into an untitled file (keys still come from the
      terminal): some-command | vux -
   -?, --help
      Show a summary of these options.
   --version
      Print the version of VUX and end.
   --term, --window
      Run in the terminal, or in a desktop window. Without either, VUX stays
      in the terminal it was started from and opens a window otherwise.
   --headless [--keys FILE] [--dump FILE]
      Run without a screen, keys coming from a script: for tests.

User interface
   The screen shows the text of the current file, a message line and a
   status line with the file name, the line and column of the cursor and the
   character under it. The menu bar and the scroll bar may be always shown or
   appear when the mouse reaches the top row or the right column (Config,
   Options).
   Menus
      Press and release alt to open the menu bar, or alt with the first
      letter of a menu. Choose with the arrow keys and Enter, or with the
      mouse. Every command of VUX is in a menu, also those without a key.
   Dialogs
      Enter accepts a dialog or a prompt; Esc, ctrl+C and ctrl+G cancel it.
   Mouse
      A click places the cursor, a drag selects, a double click runs the
      double-click command (Select word unless configured otherwise), and the
      right button opens a menu of the commands that apply where it was
      pressed. The scroll bar pages on a click and follows a drag of its
      thumb.

Selecting text
   Hold shift while moving the cursor to select text; any movement without
   shift drops the selection again. Mark block starts a selection at the
   cursor that the following movements extend, and Select word selects the
   word under the cursor. Cut, Copy, Fold, Tab and Backspace work on the
   selection when there is one.

Files
   ctrl+O  Open
      Asks for a file name and opens the file, or switches to it when it is
      already open. A file name under the cursor is offered as the default.
   ctrl+W  Write
      Writes the current file; with MakeBackups on, the old file is kept
      with the extension bak.
   ctrl+C  Close
      Closes the current file, asking first when it holds changes. Closing
      the last file leaves VUX.
   ctrl+V  View files
      Lists the open files, most recently used first, to switch to one.
   ctrl+N  Next file
      Switches to the next open file; press it again to go on further.
   ctrl+Q  Quit
      Leaves VUX, asking about each file that holds changes.
   ctrl+Z  Save and quit
      Writes every changed file and leaves VUX.
   Print
      Prints the current file (from the File menu).

The kill buffer
   Text that is cut or copied goes into the kill buffer, a file named
   "kill" that can be viewed and edited like any other (ctrl+V shows it).
   ctrl+X  Cut
      Cuts the selection, or the cursor line when nothing is selected.
      Lines cut one after another gather in the kill buffer.
   F9  Copy
      Copies the selection into the kill buffer.
   ctrl+Y  Paste
      Inserts the kill buffer at the cursor.
   ctrl+F9 and ctrl+F10  Clipboard copy and paste
      Copy the selection to the system clipboard, and paste from it.

Editing commands
   Typed characters are inserted at the cursor, or replace the characters
   under it in overwrite mode (Insert toggles the mode).
   Backspace  Delete previous
      Deletes the character before the cursor; with a selection, moves the
      selected lines one tab stop to the left.
   Delete  Delete next
      Deletes the character under the cursor.
   Tab  Insert <tab>
      Inserts blanks up to the next tab stop; with a selection, moves the
      selected lines one tab stop to the right.
   Enter  Insert <cr>
      Splits the line at the cursor; with auto indent the new line starts
      at the indentation of the one above.
   ctrl+D  Delete word
      Deletes the word at the cursor.
   ctrl+K  Emacs kill
      Cuts the rest of the line into the kill buffer; at the end of a line
      it cuts the line end, so the next line joins this one.
   ctrl+Backspace  Undo
      Undoes the last change; each file keeps its own undo list.
   F10  Redo
      Redoes what Undo undid.
   ctrl+L and ctrl+U  Lower case and Upper case
      Convert the word under the cursor.
   ctrl+T  Transpose
      Swaps the two characters under the cursor.
   ctrl+A  Auto indent
      Turns auto indent on or off for the current file.
   F5  Wordwrap
      Sets the column at which typing wraps words (0 turns wrapping off).
   ctrl+R  Reformat
      Fills the paragraph from the cursor line up to the wordwrap column.
   ctrl+Insert  Binary char
      Picks any character from a table, or types it as hex digits.
   ctrl+P  Match brace
      Moves to the brace that matches the one under the cursor.

Cursor position
   The arrow keys, Home, End, Page Up and Page Down move as usual; ctrl+Left
   and ctrl+Right move by words, ctrl+Home and ctrl+End to the start and end
   of the file.
   ctrl+G  Goto line
      Asks for a line number and goes there.
   F8  Remember position
      Remembers the file and line of the cursor.
   ctrl+F8  Last position
      Goes back to the remembered position.
   F2  Info display
      Shows the size of the file and where the cursor stands in it.

Searching
   ctrl+S  Search/replace
      Searches while you type: the cursor moves to the first match of what
      has been typed so far. The arrow keys step to the next or previous
      match, ctrl+S again searches for the word under the cursor, Enter ends
      the search, and ctrl+R turns it into a replace that asks at each match.
   F6  Search mode
      Chooses how text matches: relaxed (upper and lower case are the same),
      case sensitive, or keyword (whole words only).
   File grep
      Runs the same search and replace through every file that matches a
      wildcard, loading each in turn (from the Search menu).

Browsing
   ctrl+B  Browse
      Collects every line of the open files that holds the word under the
      cursor into a browser file.
   ctrl+Down  Next (browse)
      Goes to the file and line of the next entry of the browser file, such
      as the next search hit or the next compiler message.
   ctrl+Up  Previous (browse)
      Goes to the previous entry.
   The messages of a tool (Make, Compile) become a browser file as well, so
   the same keys step through the errors of a build.

Folding
   A fold hides the lines below a line that are indented deeper than it;
   the line stays in sight and stands for the hidden ones.
   ctrl+F  Fold
      On a line, folds the lines that belong to it by indentation, or opens
      the fold when the line already is one. With a selection, folds the
      selected lines.
   ctrl+E  Expand/collapse
      Opens every fold of the file, or folds the whole file again.
   Files whose extension is in AutoFoldFiles are folded when they are
   loaded; the -f option does the same for one file.

Misc
   ctrl+]  Macro record
      Starts recording the keys you type; press it again to stop.
   ctrl+Enter  Play macro
      Plays the recorded keys back.
   ctrl+F4  Repeat command
      Repeats the last command a number of times that it asks for.
   Relax...
      A game of falling blocks (from the Help menu).

Tools
   The Tools menu runs external programs, each defined by a name and a
   command line (Config, Tools). The command line may hold tokens for the
   current file, the word under the cursor and a string asked for when the
   tool runs. What a tool writes to _errors_ becomes a browser file.
   F3  Run command
      Asks for a command and runs it.
   ctrl+F3  Command prompt
      Starts a shell; leave it to return to VUX.
   F7  Make
      Runs make and collects its messages.
   ctrl+F7  Compile
      Compiles the current file and collects the messages.
   ctrl+F1  Man
      Shows the manual page of the word under the cursor.
   F4  Filter
      Sends the selection through a command and puts its output in place of
      the selection.

Config
   The Config menu changes the options, colours, tools and keys, and saves
   them to the configuration file vux.cfg, which is read when VUX starts.
   Options
      Tab size, wordwrap column, backups, checking files changed by other
      programs, the screensaver, the extensions that are opened as binary or
      hex, folded, auto indented or wrapped, the right-button menu and the
      double-click command.
   Colors
      Picks the colour of the text, selection, folds, menus and each kind of
      syntax element.
   Key mapping
      Binds a key to any command, or frees it.
   Save config
      Writes the configuration to vux.cfg.
   Syntax colours come from vux.syn, which names the keywords, comments and
   strings of each language by file extension.

Help
   F1  HELP!
      Opens this help; when it is already open, switches to it.
   About VUX
      Shows the version of VUX until a key is pressed (from the Help menu).
   Help is read-only: typing into it is refused. ctrl+C closes it.

Key reference
   These are the keys VUX starts with; Key mapping in the Config menu and
   Keymap lines of vux.cfg change them.
   Files
      ctrl+O          Open
      ctrl+C          Close
      ctrl+W          Write
      ctrl+V          View files
      ctrl+N          Next file
      ctrl+Q          Quit
      ctrl+Z          Save and quit
   Editing
      ctrl+Backspace  Undo
      F10             Redo
      ctrl+X          Cut
      F9              Copy
      ctrl+Y          Paste
      ctrl+F9         Clipboard Copy
      ctrl+F10        Clipboard Paste
      ctrl+L          Lower case
      ctrl+U          Upper case
      ctrl+Insert     Binary char
      ctrl+T          Transpose
      ctrl+A          Auto indent
      F5              Wordwrap
      ctrl+R          Reformat
      Insert          Insert mode
      Backspace       Delete previous
      Delete          Delete next
      ctrl+D          Delete word
      ctrl+K          Emacs kill
      Enter           Insert <cr>
      Tab             Insert <tab>
   Moving
      Left, Right     Left character, Right character
      ctrl+Left       Left word
      ctrl+Right      Right word
      Home, End       Start of line, End of line
      Up, Down        Up a line, Down a line
      Page Up         Up a screen
      Page Down       Down a screen
      ctrl+Home       Start of file
      ctrl+End        End of file
      ctrl+G          Goto line
      F8              Remember position
      ctrl+F8         Last position
      ctrl+P          Match brace
      F2              Info display
   Searching and browsing
      ctrl+S          Search/replace
      F6              Search mode
      ctrl+B          Browse
      ctrl+Down       Next (browse)
      ctrl+Up         Previous (browse)
   Folding
      ctrl+F          Fold
      ctrl+E          Expand/collapse
   Macros
      ctrl+]          Macro record (press again to stop)
      ctrl+Enter      Play macro
      ctrl+F4         Repeat command
   Tools
      F3              Run command
      ctrl+F3         Command prompt
      F7              Make
      ctrl+F7         Compile
      ctrl+F1         Man (info on the word under the cursor)
      F4              Filter
   Help
      F1              HELP!
   Print, File grep, Relax..., About VUX and the Config commands have no key
   of their own: they are in the menus.

)";

}  // namespace

// The pointer refers to a constant array that exists for the whole run, so callers must neither
// free nor change it; build_help_buffer copies each line out of it. The text ends in two newlines:
// the first closes the last sentence, the second yields the empty last line.
const char* help_text() { return help_source; }
