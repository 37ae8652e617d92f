// Folding: hiding runs of lines behind a header line.
#pragma once

// Folds the whole current buffer by indentation.
void fold_all();
