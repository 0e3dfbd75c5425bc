#pragma once

#include <QString>

// What the full-text search remembers while the program runs, and what the preview takes from
// it: the keyword last searched for, offered again at the next opening of the search dialog,
// and the keyword of the last search that found documents, which the preview's search box
// takes once after such a search.
struct KeywordMemory
{
    // search_keyword: emptied by the search dialog's cancel button.
    QString searchKeyword;
    // preview_prefill_flag: raised by a search with hits, lowered by every search in the
    // preview's text.
    bool prefillFlag = false;
    // preview_prefill_text: the keyword of that search.
    QString prefillText;
};
