#include "tavbase/tavbufferline.h"

int TavGetBufferLine(const char*& r_pCursor, int& r_nRemaining, char* r_pLine, int a_nSize)
{
    if (r_nRemaining <= 0 || r_pCursor == nullptr || r_pLine == nullptr || a_nSize < 1) {
        return 0;
    }
    if (a_nSize < 2) {
        // No byte would fit: answering 1 here would hand a reading loop the same empty line for
        // ever.
        r_pLine[0] = '\0';
        return 0;
    }
    int l_nCopied = 0;
    while (r_nRemaining > 0 && l_nCopied < a_nSize - 1) {
        const char l_c = *r_pCursor++;
        --r_nRemaining;
        if (l_c == '\n') {
            break;
        }
        r_pLine[l_nCopied++] = l_c;
    }
    r_pLine[l_nCopied] = '\0';
    return 1;
}
