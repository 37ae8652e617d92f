/*
 * Feeds SDL events through the key mapping and keeps KeyboardState in step with them. Key events
 * update the modifiers and alt_down before text input is judged, so events must be handed over in
 * their order. Raw X events set level3_down, which the next right alt press reads to tell AltGr
 * from alt. shift_state reports the result from the atomic fields.
 */
#include "term/sdl/sdl_keys.h"

#include "term/sdl/sdl_keymap.h"
#include "term/sdl/sdl_x11.h"

// The pure mapping spells SDL's numbers out itself; they must be SDL's.
static_assert(sdlkey::RETURN == SDLK_RETURN && sdlkey::ESCAPE == SDLK_ESCAPE && sdlkey::BACKSPACE == SDLK_BACKSPACE &&
              sdlkey::TAB == SDLK_TAB && sdlkey::SPACE == SDLK_SPACE && sdlkey::DELETE == SDLK_DELETE);
static_assert(sdlkey::F1 == SDLK_F1 && sdlkey::F10 == SDLK_F10 && sdlkey::INSERT == SDLK_INSERT &&
              sdlkey::HOME == SDLK_HOME && sdlkey::PAGEUP == SDLK_PAGEUP && sdlkey::END == SDLK_END &&
              sdlkey::PAGEDOWN == SDLK_PAGEDOWN && sdlkey::RIGHT == SDLK_RIGHT && sdlkey::LEFT == SDLK_LEFT &&
              sdlkey::DOWN == SDLK_DOWN && sdlkey::UP == SDLK_UP);
static_assert(sdlkey::KP_ENTER == SDLK_KP_ENTER && sdlkey::KP_1 == SDLK_KP_1 && sdlkey::KP_9 == SDLK_KP_9 &&
              sdlkey::KP_0 == SDLK_KP_0 && sdlkey::KP_PERIOD == SDLK_KP_PERIOD);
static_assert(sdlkey::LCTRL == SDLK_LCTRL && sdlkey::LSHIFT == SDLK_LSHIFT && sdlkey::LALT == SDLK_LALT &&
              sdlkey::RCTRL == SDLK_RCTRL && sdlkey::RSHIFT == SDLK_RSHIFT && sdlkey::RALT == SDLK_RALT &&
              sdlkey::MODE == SDLK_MODE);
static_assert(sdlkey::LSHIFT_MOD == KMOD_LSHIFT && sdlkey::RSHIFT_MOD == KMOD_RSHIFT && sdlkey::LCTRL_MOD == KMOD_LCTRL &&
              sdlkey::RCTRL_MOD == KMOD_RCTRL && sdlkey::LALT_MOD == KMOD_LALT && sdlkey::RALT_MOD == KMOD_RALT &&
              sdlkey::NUM_MOD == KMOD_NUM && sdlkey::MODE_MOD == KMOD_MODE);

int KeyboardState::shift_state() const { return shift_bits(mods.load(), alt_down.load(), focused.load()); }

void KeyboardState::lose_focus() {
    // The releases of keys held now may go to another window, so without this reset alt or ctrl
    // would seem to stay down.
    focused = false;
    alt_down = false;
    mods = 0;
    level3_down = right_alt_is_altgr = false;
}

bool keyboard_event(const SDL_Event& event, KeyboardState& state, std::vector<RawKey>& out) {
    // The state that went with the events in their order, not the state after
    // the whole batch was read: a text event follows its key press.
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = event.type == SDL_KEYDOWN;
            SDL_Keycode key = event.key.keysym.sym;
            bool was_alt = state.alt_down;
            // Taken at the press, not the release, because level3_down may already be cleared when
            // the release arrives.
            if (key == SDLK_RALT && down) state.right_alt_is_altgr = state.level3_down;
            if (key == SDLK_LALT || (key == SDLK_RALT && !state.right_alt_is_altgr)) state.alt_down = down;
            // With AltGr the right alt bit becomes the mode bit, so text_counts lets its text
            // through.
            int mods = event.key.keysym.mod;
            // SDL reports AltGr (ISO_Level3_Shift) as right alt.
            if (state.right_alt_is_altgr) mods = (mods & ~sdlkey::RALT_MOD) | sdlkey::MODE_MOD;
            if (key == SDLK_RALT && !down) state.right_alt_is_altgr = false;
            int before = state.mods.exchange(mods);
            RawKey raw;
            if (down && map_key_down(key, mods, raw)) {
                // map_key_down passes on ctrl and alt but not shift; held adds shift, and ctrl
                // again, without alt.
                raw.held = shift_bits(mods, false, true) & (MOD_SHIFT | MOD_CTRL);
                out.push_back(raw);
            }
            // Besides alt, a change of shift or ctrl counts, even from the left to the right key;
            // num lock does not.
            return was_alt != state.alt_down || ((before ^ mods) & (sdlkey::SHIFT_MODS | sdlkey::CTRL_MODS));
        }
        case SDL_SYSWMEVENT: {
            bool pressed;
            if (event.syswm.msg && x11::is_altgr_event(*event.syswm.msg, pressed)) state.level3_down = pressed;
            return false;
        }
        case SDL_TEXTINPUT:
            // With ctrl or alt held the key press brings the character itself, so its text is
            // dropped here.
            if (text_counts(state.mods)) map_text(event.text.text, out);
            return false;
        default: return false;
    }
}
