// libFuzzer driver: any bytes as vux.syn are read without a fault, every
// definition's keywords fit their buckets, and a definition is chosen for
// file names of the kinds vux opens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config/config.h"
#include "config/syntax_def.h"
#include "support/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = write_scratch_file("vux.syn", data, size);
    reset_config();
    free_syntax_defs();
    read_syntax_file_at(path);
    for (const SyntaxDef* def = syntax_defs; def; def = def->next) {
        if (std::strlen(def->files) >= sizeof def->files) std::abort();
        for (int b = 0; b < KEYWORD_BUCKETS; ++b) {
            const KeywordBucket& bucket = keywords_of(def, b);
            int words = 0;
            for (char c : bucket.words) words += c == '\0';
            if (words != bucket.count) std::abort();
        }
    }
    for (const char* name : {"/d/x.c", "/d/Makefile", "/d/a.b.py", "/d/.hidden", "/d/noext."})
        choose_syntax(name, nullptr);
    free_syntax_defs();
    return 0;
}
