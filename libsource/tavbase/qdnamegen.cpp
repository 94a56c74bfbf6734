// The name generator's walk, with x always a fresh random number r / 32767 (0 <= x <= 1) and "pick
// from a table" meaning the index of the first entry greater than x, or N when there is none:
//   1. start: pick a (single start), b (double start of a), c (triple start of a, b), again until
//      all three are letters; the name is a b c, and (p, q) = (b, c)
//   2. after a letter c: (p, q) = (q, c)
//   3. take x and y = r mod 12; when y <= length, the first letter of the triple end table of
//      (p, q) above x ends the name
//   4. otherwise pick c from the triple middle table of (p, q)
//   5. a letter is appended (the name ends when step 3 chose it)
//   6. no letter: names under 4 letters, or after 100 backtracks, start over; otherwise drop the
//      last letter, take (p, q) from the last two and go on at 3
// A name that reaches 63 letters without ending starts over as well.
#include "tavbase/qdnamegen.h"

#include "platform/crtrand.h"
#include "tavbase/tavreslog.h"
#include "tavbase/twoda.h"

namespace {

float NameGenRandom() { return static_cast<float>(qdv::CrtRand()) / 32767.0f; }

int PickLetter(const float* a_pTable, int a_nLetters)
{
    const float l_fX = NameGenRandom();
    for (int k = 0; k < a_nLetters; ++k) {
        if (a_pTable[k] > l_fX) {
            return k;
        }
    }
    return a_nLetters;
}

}  // namespace

CQDNameGen::CQDNameGen() : m_bLoaded(0), m_nRace(0), m_nKind(0) {}

CQDNameGen::~CQDNameGen() { ReleaseTable(); }

int CQDNameGen::LoadTable(const CTavString& a_sTableName)
{
    ReleaseTable();
    SetResRef(CResRef(a_sTableName));
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        return 0;
    }
    m_bLoaded = 1;
    return 1;
}

void CQDNameGen::ReleaseTable()
{
    if (m_bLoaded) {
        m_bLoaded = 0;
        if (m_pRes != nullptr) {
            m_pRes->Release();
        }
    }
}

CTavString CQDNameGen::GetRandomName(int a_nRace, int a_nKind)
{
    if (m_bLoaded && a_nRace == m_nRace && a_nKind == m_nKind) {
        return GenerateName();
    }
    ReleaseTable();
    const char* l_pBase = nullptr;
    switch (a_nRace) {
    case 0: l_pBase = "dwarf"; break;
    case 1: l_pBase = "elf"; break;
    case 2: l_pBase = "gnome"; break;
    case 3: l_pBase = "halfling"; break;
    case 4: l_pBase = (qdv::CrtRand() & 1) ? "elf" : "human"; break;
    case 5: l_pBase = "halforc"; break;
    case 6: l_pBase = "human"; break;
    case -2: l_pBase = "familiar"; break;
    case -1: l_pBase = "animal"; break;
    default: return CTavString();
    }
    CTavString l_sTable(l_pBase);
    if (a_nRace >= 0) {
        static const char* const s_aKinds[3] = {"m", "f", "l"};
        if (a_nKind < 0 || a_nKind > 2) {
            return CTavString();
        }
        l_sTable = l_sTable + CTavString(s_aKinds[a_nKind]);
    }
    if (!LoadTable(l_sTable)) {
        return CTavString();
    }
    m_nRace = static_cast<int16_t>(a_nRace);
    m_nKind = static_cast<uint8_t>(a_nKind);
    return GenerateName();
}

bool CQDNameGen::BuildName(const CResLTR& a_table, char* r_pName, int& r_nStarts)
{
    const int N = a_table.GetLetterCount();
    for (;;) {
        // Step 1: a fresh start.
        if (++r_nStarts > kMaxStarts) {
            return false;
        }
        int a = PickLetter(a_table.GetSingle(CResLTR::START), N);
        if (a >= N) {
            continue;
        }
        int b = PickLetter(a_table.GetDouble(CResLTR::START, a), N);
        if (b >= N) {
            continue;
        }
        int c = PickLetter(a_table.GetTriple(CResLTR::START, a, b), N);
        if (c >= N) {
            continue;
        }
        r_pName[0] = CResLTR::Letter(a);
        r_pName[1] = CResLTR::Letter(b);
        r_pName[2] = CResLTR::Letter(c);
        int l_nLength = 3;
        int p = b;
        int q = c;
        int l_nBacktracks = 0;
        for (;;) {
            // Step 3: perhaps the end of the name.
            const float l_fX = NameGenRandom();
            const int l_nY = qdv::CrtRand() % 12;
            bool l_bDone = false;
            c = N;
            if (l_nY <= l_nLength) {
                const float* l_pEnd = a_table.GetTriple(CResLTR::END, p, q);
                for (int k = 0; k < N; ++k) {
                    if (l_pEnd[k] > l_fX) {
                        c = k;
                        l_bDone = true;
                        break;
                    }
                }
            }
            // Step 4: otherwise a middle letter.
            if (!l_bDone) {
                c = PickLetter(a_table.GetTriple(CResLTR::MIDDLE, p, q), N);
            }
            if (c < N) {
                if (l_nLength >= kNameBufferSize - 1) {
                    break;  // no room for another letter: start over
                }
                r_pName[l_nLength++] = CResLTR::Letter(c);
                if (l_bDone) {
                    r_pName[l_nLength] = '\0';
                    return true;
                }
                p = q;
                q = c;
                continue;
            }
            // Step 6: no letter.
            if (l_nLength < 4 || l_nBacktracks > 99) {
                break;  // start over
            }
            --l_nLength;
            p = CResLTR::LetterIndex(r_pName[l_nLength - 2]);
            q = CResLTR::LetterIndex(r_pName[l_nLength - 1]);
            ++l_nBacktracks;
        }
    }
}

bool CQDNameGen::IsFiltered(const CTavString& a_sName)
{
    C2DA l_filter(CResRef("NameFilter"));
    if (!l_filter.Load2DArray()) {
        return false;
    }
    bool l_bFiltered = false;
    const int32_t l_nColumn = l_filter.GetColumnIndex("Name");
    CTavString l_sCell;
    for (int32_t l_nRow = 0; l_nRow < l_filter.m_nNumRows && !l_bFiltered; ++l_nRow) {
        if (l_filter.GetCTavStringEntry(l_nRow, l_nColumn, l_sCell) && l_sCell.CompareNoCase(a_sName)) {
            l_bFiltered = true;
        }
    }
    l_filter.Unload2DArray();
    return l_bFiltered;
}

CTavString CQDNameGen::GenerateName()
{
    if (!m_bLoaded || m_pRes == nullptr || !m_pRes->IsParsed()) {
        return CTavString();
    }
    int l_nStarts = 0;
    for (int l_nFiltered = 0; l_nFiltered <= kMaxFilteredNames; ++l_nFiltered) {
        char l_aName[kNameBufferSize];
        if (!BuildName(*m_pRes, l_aName, l_nStarts)) {
            TavResLog("Letter table %s gives no name after %d starts", m_cResRef.GetResRefStr().CStr(), kMaxStarts);
            return CTavString();
        }
        // Upper case as the C library's "C" locale has it: ASCII letters only.
        if (l_aName[0] >= 'a' && l_aName[0] <= 'z') {
            l_aName[0] = static_cast<char>(l_aName[0] - 'a' + 'A');
        }
        CTavString l_sName(l_aName);
        if (!IsFiltered(l_sName)) {
            return l_sName;
        }
    }
    TavResLog("Letter table %s: every name was filtered out", m_cResRef.GetResRefStr().CStr());
    return CTavString();
}
