// SyntaxDef: one language definition read from vux.syn.
#pragma once
#include <string>

struct KeywordBucket {
    int count = 0;
    std::string words;  // words one after another, each ended by a NUL
};

struct SyntaxDef {
    SyntaxDef* next = nullptr;
    char files[80] = {};
    char opencomment1[8] = {};
    char closecomment1[8] = {};
    char opencomment2[8] = {};
    char closecomment2[8] = {};
    char eolcomment1[8] = {};
    char eolcomment2[8] = {};
    char hexmarker[8] = {};
    int string1 = -1;
    int string2 = -1;
    int escape = -1;
    bool case_sensitive = false;
    bool numbers = true;
    bool indentc = true;
    int tabsize = -1;
    int realtabs = -1;
    char indents[32] = {};
    char wrappers[128] = {};
    bool symbols[256] = {};
    KeywordBucket keywords[128];
};

// The loaded definitions, in file order.
extern SyntaxDef* syntax_defs;
