// Reading a text held in memory line by line.
#pragma once

// Copies the next line of the text at r_pCursor (r_nRemaining bytes left) into r_pLine, a buffer
// of a_nSize bytes, and moves the cursor and the count past what it copied. The line ends after a
// newline (which becomes the terminator), at the end of the text, or once a_nSize - 1 bytes are
// copied; the rest of a longer line, its newline included, comes with the following calls, so a
// line of exactly a_nSize - 1 bytes is followed by an empty one. A carriage return before the
// newline stays in the line. Answers 1 when it copied a line; 0, copying nothing, at the end of the
// text and for a buffer too small to take a byte (fewer than 2 bytes).
int TavGetBufferLine(const char*& r_pCursor, int& r_nRemaining, char* r_pLine, int a_nSize);
