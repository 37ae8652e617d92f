/*
 * Picks a font through fontconfig and turns characters into coverage masks sized to the terminal
 * cell. A successful open comes first: it sets the primary font and the cell metrics that the
 * glyph methods use. A glyph request looks in the mask cache, then finds a font that has the
 * character, renders it with SDL_ttf and copies the result into a new mask. Fonts and masks are
 * both cached, failures included, so a missing font or glyph costs one attempt.
 */
#include "term/sdl/sdl_font.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "term/cp437.h"
#include "term/screen.h"
#include "util/utf8.h"

#ifndef VUX_FONT
#define VUX_FONT "DejaVu Sans Mono"
#endif

namespace {

struct FoundFont {
    std::string file;
    int index = 0;
    bool exact = false;  // the family asked for
};

// Fontconfig answers with the nearest font it has, so a result does not mean the face was found;
// exact tells the two apart. A code_point of 0 asks for no particular character.
FoundFont match_font(const char* face, int size, uint32_t code_point) {
    FoundFont found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face));
    if (!pattern) return found;
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, size);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (code_point) {
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, code_point);
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        // The pattern holds its own reference to the set.
        FcCharSetDestroy(set);
    }
    // Both substitutions have to run before the match, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) found.file = reinterpret_cast<char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            found.exact = strcasecmp(reinterpret_cast<char*>(family), face) == 0;
        // The strings read above belong to match, so they are copied or compared before this.
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

FontChoice font_choice(const char* env_value) {
    FontChoice choice{VUX_FONT, 16};
    if (!env_value || !*env_value) return choice;
    std::string value = env_value;
    // Split at the last colon: "Mono:20" gives Mono at 20, ":20" keeps the default face, and
    // "Mono:" or "Mono:300" keeps size 16.
    size_t colon = value.rfind(':');
    std::string face = colon == std::string::npos ? value : value.substr(0, colon);
    if (!face.empty()) choice.face = face;
    if (colon != std::string::npos) {
        int size = std::atoi(value.c_str() + colon + 1);
        if (size >= 4 && size <= 200) choice.size = size;
    }
    return choice;
}

void FontSet::close() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    // Emptying the map lets the destructor call close again without closing a font twice.
    fonts_.clear();
    primary_ = nullptr;
}

TTF_Font* FontSet::load(const std::string& file, int index) {
    std::string key = file + "#" + std::to_string(index);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), size_, index);
    fonts_[key] = font;  // a font that does not open is not tried again
    return font;
}

bool FontSet::open(const FontChoice& choice) {
    if (!FcInit()) return false;
    size_ = choice.size;
    FoundFont found = match_font(choice.face.c_str(), size_, 0);
    // A near match is not even loaded: an unknown face falls back to "monospace", where any match
    // will do.
    if (!found.exact || !(primary_ = load(found.file, found.index))) {
        found = match_font("monospace", size_, 0);
        if (found.file.empty() || !(primary_ = load(found.file, found.index))) return false;
    }
    primary_file_ = found.file;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(primary_, " ", &w, &h) != 0 || w <= 0) return false;
    // The advance of a space stands for every character, which holds for a monospaced font.
    cell_w_ = w;
    cell_h_ = std::max(TTF_FontHeight(primary_), 1);
    ascent_ = TTF_FontAscent(primary_);
    return true;
}

// Needs an open primary font. The fallback is checked again because fontconfig may return a font
// without the character; the primary then draws its own missing-glyph shape.
TTF_Font* FontSet::font_for(uint32_t cp) {
    if (TTF_GlyphIsProvided32(primary_, cp)) return primary_;
    FoundFont found = match_font("monospace", size_, cp);
    if (found.file.empty()) return primary_;
    TTF_Font* font = load(found.file, found.index);
    return font && TTF_GlyphIsProvided32(font, cp) ? font : primary_;
}

const std::vector<uint8_t>& FontSet::glyph(uint32_t cp, bool wide) {
    // Code points end at 0x10FFFF, so the top bit is free to keep the wide and narrow masks of one
    // character apart: 0x4E2D wide becomes 0x80004E2D.
    uint32_t key = cp | (wide ? 0x80000000u : 0);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    std::vector<uint8_t>& mask = glyphs_[key];
    int width = wide ? 2 * cell_w_ : cell_w_;
    // Blank until something is drawn, so a failed render leaves an empty cell in the cache.
    mask.assign(static_cast<size_t>(width) * cell_h_, 0);
    if (cp <= ' ' || cp == 0xA0) return mask;
    TTF_Font* font = font_for(cp);
    SDL_Color white{255, 255, 255, 255}, black{0, 0, 0, 255};
    copy_coverage(TTF_RenderGlyph32_Shaded(font, cp, white, black), font, mask, width);
    return mask;
}

const std::vector<uint8_t>& FontSet::cluster_glyph(uint32_t cell, uint32_t base, bool wide) {
    // A cell's value is no code point, and stands for the same text for as long as vux runs.
    uint32_t key = cell | (wide ? 0x80000000u : 0);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    std::vector<uint8_t>& mask = glyphs_[key];  // stays in place while other glyphs are added
    int width = wide ? 2 * cell_w_ : cell_w_;
    mask.assign(static_cast<size_t>(width) * cell_h_, 0);
    std::string text;
    append_cell_glyph(text, cell);
    // The font of the base places the marks where it shapes them within the cell.
    TTF_Font* font = font_for(base);
    SDL_Color white{255, 255, 255, 255}, black{0, 0, 0, 255};
    SDL_Surface* s = text.empty() ? nullptr : TTF_RenderUTF8_Shaded(font, text.c_str(), white, black);
    // Text no wider than the cell was shaped as one unit and is used as it is; copy_coverage frees
    // the surface.
    if (s && s->w <= width) {
        copy_coverage(s, font, mask, width);
        return mask;
    }
    if (s) SDL_FreeSurface(s);
    // A font that gives its marks a width of their own (a monospaced one) would
    // put them beside the letter: each glyph is drawn over the cell instead.
    auto overlay = [&](uint32_t cp) {
        const std::vector<uint8_t>& layer = glyph(cp, wide);
        // The larger value wins, so a layer's blank pixels do not erase what is already drawn.
        for (size_t i = 0; i < mask.size() && i < layer.size(); ++i) mask[i] = std::max(mask[i], layer[i]);
    };
    overlay(base);
    int count;
    const uint32_t* points = cell_cluster(cell, count);
    for (int i = 1; i < count; ++i)
        if (is_shown_mark(points[i])) overlay(points[i]);
    return mask;
}

void FontSet::copy_coverage(SDL_Surface* s, TTF_Font* font, std::vector<uint8_t>& mask, int width) {
    if (!s) return;
    if (s->format->BytesPerPixel == 1 && s->format->palette && SDL_LockSurface(s) == 0) {
        // Baselines line up; a glyph wider than the cell is centred on it and cut.
        int dy = ascent_ - TTF_FontAscent(font);
        // Negative for a wide glyph: 14 pixels in a cell of 10 give -2, and two columns are cut on
        // each side.
        int dx = (width - s->w) / 2;
        const SDL_Color* colours = s->format->palette->colors;
        int ncolours = s->format->palette->ncolors;
        for (int y = 0; y < s->h; ++y) {
            // With a primary ascent of 12 and a font ascent of 15, dy is -3 and the top three rows
            // fall outside the cell.
            int ty = y + dy;
            if (ty < 0 || ty >= cell_h_) continue;
            const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                int tx = x + dx;
                if (tx < 0 || tx >= width || row[x] >= ncolours) continue;
                // White on black makes the palette a grey ramp, so one channel is the coverage.
                mask[static_cast<size_t>(ty) * width + tx] = colours[row[x]].r;
            }
        }
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
}
