// Random edits and movements on random small files: after every step the line
// invariants hold and the caches agree with a recount; undoing everything gives
// back the starting text byte for byte, redoing everything the final text.
// VUX_PROPERTY_STEPS and VUX_PROPERTY_SEED start a longer or different run.
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "config/config.h"
#include "edit_fixture.h"
#include "loop/loop_state.h"

namespace {

int environment_number(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

class EditProperty : public EditTest {
protected:
    std::mt19937 random{1};
    int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    std::vector<std::string> random_file() {
        static const char* words[] = {"if", "x", "{", "}", "foo_bar", "(a)", "<b>", "42", "\t", "  "};
        std::vector<std::string> lines(1 + below(12));
        for (std::string& text : lines) {
            text.assign(below(3) * 2, ' ');
            for (int n = below(5); n > 0; --n) text += std::string(words[below(10)]) + (below(3) ? " " : "");
        }
        return lines;
    }

    // Closes a few non-overlapping, possibly nested folds below the first line.
    void random_folds(int count) {
        int lines = 0;
        for (Line* walk = b->first_line; walk; walk = walk->next()) ++lines;
        for (int i = 0; i < count && lines >= 4; ++i) {
            int first = 2 + below(lines - 3);
            int last = first + 1 + below(std::min(3, lines - first));
            if (last > lines) continue;
            // Only fold lines that are all visible and unfolded.
            bool plain = true;
            for (int n = first; n <= last; ++n) {
                Line* line = line_at(b, n);
                if (is_fold_header(line) || visible_line(line) != line) plain = false;
            }
            if (plain) close_fold(b, first, last);
        }
    }

    void step() {
        static const char typed[] = "ab {}(<>)\tx_";
        switch (below(32)) {
            case 0: case 1: case 2: case 3: case 4:
                run(C_INSERT, static_cast<unsigned char>(typed[below(sizeof typed - 1)]));
                break;
            case 5: run(C_INSERT_CR); break;
            case 6: case 7: run(C_DELETE_PREVIOUS); break;
            case 8: run(C_DELETE_NEXT); break;
            case 9: run(C_INSERT_TAB); break;
            case 10: run(C_LEFT_CHAR); break;
            case 11: run(C_RIGHT_CHAR); break;
            case 12: run(C_UP_LINE); break;
            case 13: run(C_DOWN_LINE); break;
            case 14: run(below(2) ? C_START_OF_LINE : C_END_OF_LINE); break;
            case 15: run(below(2) ? C_LEFT_WORD : C_RIGHT_WORD); break;
            case 16: {  // a block shift over a few lines
                for (int n = 1 + below(3); n > 0; --n) run(below(4) ? C_DOWN_LINE : C_UP_LINE, 0, true);
                with_wrap([&] { run(below(2) ? C_INSERT_TAB : C_DELETE_PREVIOUS); });
                run(C_LEFT_CHAR);
                break;
            }
            case 17: run(below(2) ? C_TRANSPOSE : (below(2) ? C_UPPER_CASE : C_LOWER_CASE)); break;
            case 18: run(C_AUTO_INDENT); break;
            case 19:
                if (below(2)) prime_caches(b);
                else run(below(2) ? C_UNDO : C_REDO);
                break;
            case 20: run(C_CUT); break;
            case 21: run(C_PASTE); break;
            case 22:  // a fold by indentation, of a selection, or opened again
                if (below(2)) select_some();
                run(C_FOLD);
                break;
            case 23: run(C_EXPAND_COLLAPSE); break;
            case 24:  // cuts of lines or of a selection, appended as repeated cuts are
                if (below(3) == 0) select_some();
                for (int n = 1 + below(3); n > 0; --n) {
                    with_wrap([&] { run(C_CUT); });
                    last_command = C_CUT;
                }
                last_command = -1;
                break;
            case 25:
                select_some();
                run(below(3) ? C_COPY : C_CUT);
                run(C_LEFT_CHAR);
                break;
            case 26:  // a paste over a selection
                select_some();
                with_wrap([&] { run(C_PASTE); });
                break;
            case 27: with_wrap([&] { run(below(2) ? C_DELETE_WORD : C_EMACS_KILL); }); break;
            case 28: with_wrap([&] { run(C_REFORMAT); }); break;
            case 29:  // typing over a selection
                select_some();
                with_wrap([&] { run(C_INSERT, static_cast<unsigned char>(typed[below(sizeof typed - 1)])); });
                break;
            case 30:  // typing and deleting with wordwrap on
                for (int n = 1 + below(8); n > 0; --n) {
                    int what = below(6);
                    with_wrap([&] {
                        if (what < 4) run(C_INSERT, static_cast<unsigned char>(" ab x"[what]));
                        else run(what == 4 ? C_DELETE_PREVIOUS : C_DELETE_NEXT);
                    });
                }
                break;
            case 31:
                if (below(2)) {
                    run(C_END_OF_FILE);
                    EXPECT_EQ(b->cursor_line->display_next(), nullptr) << "ctrl+End stopped short of the last line shown";
                    EXPECT_EQ(b->cursor_index, b->cursor_line->length);
                } else {
                    run(C_START_OF_FILE);
                }
                break;
        }
    }

    // The round's wrap column, on only for block shifts and the kill, paste and wordwrap steps.
    int wrap = 0;
    template <typename F>
    void with_wrap(F action) {
        b->wrap_column = wrap;
        action();
        b->wrap_column = 0;
    }

    // Extends a selection from the cursor by a few shifted movements.
    void select_some() {
        static const CommandId moves[] = {C_DOWN_LINE, C_UP_LINE, C_RIGHT_WORD, C_LEFT_CHAR, C_END_OF_LINE};
        for (int n = 1 + below(3); n > 0; --n) run(moves[below(5)], 0, true);
    }

    void undo_all() {
        for (int guard = 0; guard < 1'000'000; ++guard) {
            bool any = false;
            for (UndoRecord* g = b->undo; g; g = g->older) any = any || !undo_group_empty(g);
            if (!any) return;
            run(C_UNDO);
            ASSERT_EQ(check_line_invariants(b), "") << "while undoing";
        }
    }

    void redo_all() {
        while (b->redo) {
            run(C_REDO);
            ASSERT_EQ(check_line_invariants(b), "") << "while redoing";
        }
    }
};

TEST_F(EditProperty, RandomEditsKeepInvariantsAndUndoRestoresText) {
    int steps = environment_number("VUX_PROPERTY_STEPS", 4000);
    unsigned seed = static_cast<unsigned>(environment_number("VUX_PROPERTY_SEED", 20240501));
    random.seed(seed);
    UndoLevels = 1 << 30;
    int done = 0;
    for (int round = 0; done < steps; ++round) {
        free_all_buffers();
        load(random_file());
        random_folds(below(3));
        if (below(2)) b->flags |= BUF_AUTOINDENT;
        wrap = below(3) ? 0 : 6 + below(20);
        last_command = -1;
        LoadTabSize = below(2) ? 0 : 8;
        TabSize = 2 + below(4);
        prime_caches(b);
        ASSERT_EQ(check_line_invariants(b), "") << "seed " << seed << " round " << round;
        std::string start = text();
        for (int i = 0; i < 400 && done < steps; ++i, ++done) {
            step();
            ASSERT_EQ(check_line_invariants(b), "") << "seed " << seed << " round " << round << " step " << i;
        }
        // A redo list left by a random Undo is dropped, as the next edit would.
        free_undo_list(b->redo);
        b->redo = nullptr;
        std::string final_text = text();
        undo_all();
        ASSERT_EQ(text(), start) << "seed " << seed << " round " << round;
        redo_all();
        ASSERT_EQ(text(), final_text) << "seed " << seed << " round " << round;
    }
}

}  // namespace
