// The window's fonts: the primary font found with fontconfig, and fonts for
// code points it lacks; glyphs as coverage masks of one cell, made once each.
#pragma once
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct FontChoice {
    std::string face;
    int size = 16;
};

// The build's face at 16 pixels, unless VUX_FONT ("Face:size", either part may be empty) says otherwise.
FontChoice font_choice(const char* env_value);

class FontSet {
public:
    ~FontSet() { close(); }
    // Before TTF_Quit.
    void close();
    // Opens the primary font (the face asked for, else "monospace"); false when none opens.
    bool open(const FontChoice& choice);
    int cell_width() const { return cell_w_; }
    int cell_height() const { return cell_h_; }
    // Coverage (0-255) of code point cp over one cell, or two for a wide
    // character, row by row.
    const std::vector<uint8_t>& glyph(uint32_t cp, bool wide = false);
    // The same for a cell that shows a character with combining marks (base its
    // code point), drawn from the text the cell shows; the painter holds the screen lock.
    const std::vector<uint8_t>& cluster_glyph(uint32_t cell, uint32_t base, bool wide);
    std::string primary_file() const { return primary_file_; }

private:
    TTF_Font* load(const std::string& file, int index);
    TTF_Font* font_for(uint32_t cp);
    // Copies the coverage of a rendered surface (freed here) into a cell's mask.
    void copy_coverage(SDL_Surface* s, TTF_Font* font, std::vector<uint8_t>& mask, int width);

    TTF_Font* primary_ = nullptr;
    std::string primary_file_;
    int size_ = 16;
    int cell_w_ = 8, cell_h_ = 16, ascent_ = 12;
    std::map<std::string, TTF_Font*> fonts_;  // by file and index
    std::unordered_map<uint32_t, std::vector<uint8_t>> glyphs_;
};
