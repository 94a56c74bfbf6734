// CTlkTable: the program's talk table, published through g_pTlkTable. It maps a string reference
// (STRREF) to a text, a sound resource name and the sound's length, reading the installation's main
// table and its feminine companion, and optionally a module's custom pair. Its double-byte flag
// switches CTavString into double-byte mode.
//
// STRREF: bits 23-0 the entry; bit 24 (0x01000000) the custom pair when one is open; 0xFFFFFFFF no
// string. The file layout is drawn in tlktable.cpp.
//
// Ownership: the table owns its files (a pair's [1] may be the same object as its [0]), its tokens
// and its custom tokens. Nothing read is cached: a fetch reads one entry and one text.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavstring.h"

constexpr uint32_t TLK_STRREF_NONE = 0xFFFFFFFF;
constexpr uint32_t TLK_STRREF_CUSTOM = 0x01000000;
constexpr uint32_t TLK_STRREF_INDEX_MASK = 0x00FFFFFF;
constexpr uint16_t TAV_RESTYPE_TLK = 2018;

// CRC-32 over the first a_nCount characters of a text or up to its terminator, whichever comes
// first: the reflected table of polynomial 0xEDB88320, starting from 0, no final inversion.
uint32_t CRC32OfText(const char* a_pText, int a_nCount);

struct CTlkFetchResult {
    CTavString m_sText;
    CResRef m_cSound;
    float m_fSoundLength = 0.0f;
};

// One talk-table file as read: the stream and its 20-byte header.
class CTlkFile : public CTavFile {
public:
    static constexpr uint32_t kHeaderSize = 20;
    static constexpr uint32_t kEntrySizeV30 = 40;
    static constexpr uint32_t kEntrySizeOther = 36;

    // Opens the name with type 2018 and mode "rb"; the header stays zero until ReadHeader.
    explicit CTlkFile(const CTavString& a_sName);

    // Reads the 20 header bytes from the start and checks the file type "TLK "; 1 when good.
    int ReadHeader();
    // 40 for version "V3.0", 36 for any other.
    uint32_t GetEntrySize() const;
    // The file's size as found by ReadHeader; 0 before.
    uint64_t GetFileSize() const { return m_nFileSize; }

    char m_aFileType[4];
    char m_aVersion[4];
    uint32_t m_nLanguageId;
    uint32_t m_nStringCount;
    uint32_t m_nStringDataOffset;

private:
    uint64_t m_nFileSize;
};

// One row of the "StringTokens" table.
struct CTlkTableToken {
    // CRC32OfText of the name over at most 16 characters.
    uint32_t m_nHash = 0;
    CTavString m_sToken;
    // The integers of the table's columns 1, 3, 4, 5 and 6, then of column 2.
    int32_t m_nColumn1 = 0;
    int32_t m_nColumn3 = 0;
    int32_t m_nColumn4 = 0;
    int32_t m_nColumn5 = 0;
    int32_t m_nColumn6 = 0;
    int32_t m_nColumn2 = 0;
};

// A numbered token that the game sets at run time ("<CUSTOM12>").
struct CTlkTableTokenCustom {
    int32_t m_nNumber = 0;
    CTavString m_sValue;
};

class CTlkTable {
public:
    static constexpr const char* kUnrecognizedToken = "<UNRECOGNIZED TOKEN>";
    static constexpr int kTokenHashLength = 16;

    // No files, gender 0, no tokens; clears the double-byte flag and becomes the program's talk table.
    CTlkTable();
    virtual ~CTlkTable();
    CTlkTable(const CTlkTable&) = delete;
    CTlkTable& operator=(const CTlkTable&) = delete;

    // Opens "<name>" as the main table and "<name>F" as its feminine companion (the main file stands
    // in for a missing companion), then loads the "StringTokens" table; 1 on success. A main file
    // that does not open stays in place unopened and answers 0; a bad header leaves no main table.
    int OpenMainTable(const CTavString& a_sName);
    // The same for a module's custom pair (no tokens are loaded); closes the old pair first.
    int OpenCustomTable(const CTavString& a_sName);
    void CloseCustomTable();
    // Closes and deletes a pair (the companion only when it is a separate object); both become null.
    void CloseFiles(CTlkFile** a_ppPair);

    // The text, sound and sound length of a STRREF in the current gender. 1 when the entry was found
    // (or for 0xFFFFFFFF and a gender above 1, with empty text and sound); 0 otherwise. A STRREF the
    // feminine file lacks is read from the main file, and the gender stays 0 afterwards. A STRREF
    // past the string count leaves the result unchanged.
    int Fetch(uint32_t a_nStrRef, CTlkFetchResult& r_result, int a_bParseTokens = 1);
    // Gender 0, no token replacement; the text, or the empty text when the fetch failed.
    CTavString FetchText(uint32_t a_nStrRef);

    // Replaces "<<" by '<' and every "<token>" by its replacement: a custom token's text for
    // "<CUSTOMn>", HandleToken's answer for a StringTokens name, "<UNRECOGNIZED TOKEN>" otherwise.
    // A handler may fetch texts that hold tokens again, so that a text naming itself multiplies
    // the work at every level: one outermost pass, with all the passes inside it, replaces at most
    // kMaxTokensPerPass tokens, and the tokens after those become nothing.
    void ParseStringTokens(CTavString& r_sText);
    static constexpr int32_t kMaxTokensPerPass = 4096;
    // Called for every StringTokens name met in a text; the base leaves the replacement as it is.
    virtual void HandleToken(const CTlkTableToken& a_token, CTavString& r_sReplacement);

    // Sets the text of a custom token, inserting it in number order; negative numbers are ignored.
    void PutCustomToken(int32_t a_nNumber, const CTavString& a_sValue);
    void ClearCustomTokens();

    // The main table's language id; 0 when no main table is open.
    int32_t GetLanguage() const;

    // The font to load for a GUI font name: in double-byte mode the dialog font and "fnt_galahad14"
    // (any letter case) become the font with the glyphs of the main table's language (128, 129, 131);
    // every other name, language or mode keeps the name asked for.
    const char* GetFontForLanguage(const char* a_pFontName) const;
    // Switches the dialog font between "fnt_dialog16x16" and "fnt_dialog_big16"; 1 when it changed.
    // The dialog font is one for the whole program (g_pDialogFontName), with or without a table.
    static int SetLargeDialogFont(int a_bLarge);

    // [0] the main file, [1] its feminine companion (or [0] again).
    CTlkFile* m_pTlkFile[2];
    // The module's custom pair in the same way; null when none is open.
    CTlkFile* m_pTlkFileAlternate[2];
    // Which file of a pair a fetch reads: 0 masculine or neutral, 1 feminine.
    uint8_t m_nGender;
    // Sorted ascending by hash.
    std::vector<CTlkTableToken> m_lTokens;
    // Sorted ascending by number.
    std::vector<CTlkTableTokenCustom> m_lCustomTokens;
    // Cleared at the start of every token pass; while set (a handler may set it) the literal text
    // between tokens is not copied.
    int32_t m_bSuppressText;

private:
    // How deep the token passes are nested, and the tokens the outermost pass has replaced so far.
    int32_t m_nPassDepth = 0;
    int32_t m_nPassTokens = 0;

    int OpenPair(CTlkFile** a_ppPair, const CTavString& a_sName);
    void LoadStringTokens();
    const CTlkTableToken* FindToken(const char* a_pName, int a_nLength) const;
    const CTlkTableTokenCustom* FindCustomToken(int32_t a_nNumber) const;
};

// The program's talk table; null when none exists.
extern CTlkTable* g_pTlkTable;

// The name of the dialog font, "fnt_dialog16x16" or its large variant "fnt_dialog_big16".
extern const char* g_pDialogFontName;

// The language id of the program's talk table; -1 when there is none.
int32_t TavGetTlkLanguage();
