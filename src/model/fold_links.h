// FoldLinks: the line shown after each fold header. A line's record keeps no
// link to the next line shown, which is its next line except at a closed
// fold: the headers' links live here, in a small sorted table for each slab.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/line_pool.h"

// The line shown after this fold header (which must have a link).
LineId fold_link(LineId header);
// Sets or changes a header's link. Running out of memory here ends vux:
// the tables hold 8 bytes per closed fold and have no other way to fail.
void set_fold_link(LineId header, LineId shown_next);
void drop_fold_link(LineId header);
// Frees the room of a slab that goes back to the system or starts afresh
// (it has no links left: each line's link goes with its record).
void free_fold_links(uint32_t slab);
// Links held (tests).
size_t fold_link_count();
