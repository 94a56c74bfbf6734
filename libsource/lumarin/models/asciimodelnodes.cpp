// The line readers of the node kinds: values, lists and controllers of model
// text.
#include <cmath>
#include <cstring>

#include "asciimodelparse.h"
#include "lumarin/asciimodel.h"
#include "lumarin/batchsource.h"

namespace asciimodelnodes {

using namespace asciimodel;

// The form decides where a list ends: an open one at "endlist", a counted one after that many
// lines, a raw one after that many elements taken as bytes.
enum class ListForm { kOpen, kCounted, kRaw };

// Reads a list header: no number (open), a count (counted) or a count and a
// character (raw). Negative and oversized counts are refused (false).
bool ReadListHeader(const char* a_pHeader, ListForm* r_pForm, int32_t* r_pCount, const char* a_pWhat)
{
    const char* l_pEnd = nullptr;
    // Anything that is not a number counts as no number, so such a header starts an open list and
    // not an error.
    if (!ReadInt(a_pHeader, r_pCount, &l_pEnd)) {
        *r_pForm = ListForm::kOpen;
        return true;
    }
    if (*r_pCount < 0 || *r_pCount > kAsciiModelMaxListCount) {
        Refuse("Text model: %s list of %d elements refused", a_pWhat, *r_pCount);
        return false;
    }
    // Blanks and line ends are passed over first; otherwise the line end after "verts 8" would
    // pass for the character that marks a raw block.
    while (*l_pEnd == ' ' || *l_pEnd == '\t' || *l_pEnd == '\n' || *l_pEnd == '\r') {
        ++l_pEnd;
    }
    *r_pForm = *l_pEnd != '\0' ? ListForm::kRaw : ListForm::kCounted;
    return true;
}

// Takes a raw block of the innermost source into the list; a block past the
// source's end is refused.
template <class T>
bool ReadRawBlock(List<T>& r_list, int32_t a_nCount, const char* a_pWhat)
{
    // The product is formed in 64 bits and compared with INT32_MAX before the cast, so a large
    // count cannot wrap into a small size.
    const int64_t l_nBytes = static_cast<int64_t>(a_nCount) * static_cast<int64_t>(sizeof(T));
    OpenResource* l_pSource = FindBatchSource(nullptr);
    char* l_pBytes =
        l_pSource != nullptr && l_nBytes <= INT32_MAX ? TakeBatchBytes(static_cast<int>(l_nBytes)) : nullptr;
    if (l_pBytes == nullptr) {
        Refuse("Text model: raw %s block of %d elements is larger than its source", a_pWhat, a_nCount);
        return false;
    }
    // Bytes taken from a source backed by a file are a separate allocation that must be freed
    // here; otherwise they belong to the source and must not be.
    const bool l_bOwned = l_pSource->m_pFile != nullptr;
    // The list becomes the block, shorter or longer than it was.
    r_list.SetCount(0);
    bool l_bDone = r_list.SetCount(a_nCount);
    // An empty block skips the copy, as an empty list may have no storage to point at.
    if (l_bDone && a_nCount > 0) {
        std::memcpy(static_cast<void*>(r_list.Data()), l_pBytes, static_cast<size_t>(l_nBytes));
    }
    if (l_bOwned) {
        // Released before the result is tested, so that both outcomes free it.
        delete[] l_pBytes;
    }
    if (!l_bDone) {
        Refuse("Text model: no room for a %s list of %d elements", a_pWhat, a_nCount);
    }
    return l_bDone;
}

// Reads a list in any of its forms. a_parse reads one line into an element in
// place; raw blocks are taken only where a_bRaw allows them (records with owned
// arrays cannot be copied as bytes).
template <class T, class PARSE>
bool ReadList(List<T>& r_list, const char* a_pHeader, PARSE a_parse, bool a_bRaw, const char* a_pWhat)
{
    // The result is false only for a refusal; a list cut short by the end of the source still
    // returns true with what was read. Counted and raw lists replace the content, while an open
    // list writes over it from element 0.
    ListForm l_form = ListForm::kOpen;
    int32_t l_nCount = 0;
    if (!ReadListHeader(a_pHeader, &l_form, &l_nCount, a_pWhat)) {
        return false;
    }
    if (l_form == ListForm::kRaw) {
        if (!a_bRaw) {
            Refuse("Text model: a %s list cannot be a raw block", a_pWhat);
            return false;
        }
        return ReadRawBlock(r_list, l_nCount, a_pWhat);
    }
    if (l_form == ListForm::kCounted) {
        r_list.SetCount(0);
        // An empty counted list is an empty list, not a list that cannot grow.
        if (l_nCount > 0 && !r_list.SetCapacity(l_nCount)) {
            Refuse("Text model: no room for a %s list of %d elements", a_pWhat, l_nCount);
            return false;
        }
        for (int32_t i = 0; i < l_nCount; ++i) {
            char* l_pLine = NextConsoleLine();
            if (l_pLine == nullptr) {
                break;
            }
            // Each element starts from defaults, so a line that cannot be read leaves a default
            // element here. Room for all of them was reserved above, which is why the result of
            // Add is not tested.
            r_list.Add(T{});
            a_parse(SkipBlanks(l_pLine), r_list[r_list.Num() - 1]);
        }
        return true;
    }
    const char* l_pRest = nullptr;
    for (int32_t l_nIndex = 0;; ++l_nIndex) {
        char* l_pLine = NextConsoleLine();
        if (l_pLine == nullptr) {
            return true;
        }
        l_pLine = SkipBlanks(l_pLine);
        if (Prefix(l_pLine, "endlist", &l_pRest)) {
            return true;
        }
        // Existing elements are rewritten in place: two lines over a list of three change the
        // first two and keep the third. Only lines past the end add elements.
        if (l_nIndex >= r_list.Num()) {
            if (r_list.Num() >= kAsciiModelMaxListCount) {
                Refuse("Text model: %s list longer than %d elements", a_pWhat, kAsciiModelMaxListCount);
                return false;
            }
            // A line that cannot be read repeats the element before it.
            const T l_last = r_list.Num() > 0 ? r_list[r_list.Num() - 1] : T{};
            // The last element was copied out first because growing the list may move the storage
            // that a reference to it would point into.
            if (r_list.Add(l_last) < 0) {
                Refuse("Text model: no room for the %s list", a_pWhat);
                return false;
            }
        }
        a_parse(l_pLine, r_list[l_nIndex]);
    }
}

void ParseFloat(const char* a_pLine, float& r_f) { ReadFloats(a_pLine, &r_f, 1); }

// Changes only the components that were read: "1 2" sets x and y and leaves z. Open lists depend
// on this to carry values over from the element before.
void ParseVector(const char* a_pLine, Vector& r_v)
{
    float l_a[3];
    const int l_n = ReadFloats(a_pLine, l_a, 3);
    float* l_apField[3] = {&r_v.x, &r_v.y, &r_v.z};
    for (int i = 0; i < l_n; ++i) {
        *l_apField[i] = l_a[i];
    }
}

// The four numbers are an axis and an angle, not the members of the quaternion. With fewer than
// four the element stays as it is; an axis without length gives no rotation.
void ParseQuaternion(const char* a_pLine, Quaternion& r_q)
{
    float l_a[4];
    if (ReadFloats(a_pLine, l_a, 4) == 4) {
        r_q = AxisAngle(l_a[0], l_a[1], l_a[2], l_a[3], false);
    }
}

void ParseInt(const char* a_pLine, int32_t& r_n) { ReadIntValue(a_pLine, &r_n); }

// Goes through the signed reader, so "-1" is stored as 4294967295. A line without a number keeps
// the value.
void ParseUnsigned(const char* a_pLine, uint32_t& r_n)
{
    int32_t l_n = static_cast<int32_t>(r_n);
    if (ReadIntValue(a_pLine, &l_n)) {
        r_n = static_cast<uint32_t>(l_n);
    }
}

// A key is a time followed by up to nine values. Any key of exactly five numbers is taken as time,
// axis and angle, whatever the controller: 2, 0, 0, 1, pi is stored as 2, 0, 0, 1 and about 0.
// Keys from a raw block do not pass through here and keep their numbers as stored.
void ParseKey(const char* a_pLine, LumGenericKey& r_key)
{
    r_key.m_nCount = ReadFloats(a_pLine, r_key.m_aValues, 10);
    if (r_key.m_nCount == 5) {
        const float* l_p = r_key.m_aValues;
        const Quaternion l_q = AxisAngle(l_p[1], l_p[2], l_p[3], l_p[4], true);
        r_key.m_aValues[1] = l_q.x;
        r_key.m_aValues[2] = l_q.y;
        r_key.m_aValues[3] = l_q.z;
        // The stored order is x, y, z, w, with the cosine last, while AxisAngle builds its result
        // with the cosine first.
        r_key.m_aValues[4] = l_q.w;
    }
}

void ParseFace(const char* a_pLine, MaxFace_PostProcess& r_face)
{
    // The order of this table is the order of the numbers on a face line: three vertices, the
    // smoothing group, three texture vertices, the surface.
    int32_t* l_apField[8] = {&r_face.m_aVertexIndices[0],        &r_face.m_aVertexIndices[1],
                             &r_face.m_aVertexIndices[2],        &r_face.m_nSmoothingGroup,
                             &r_face.m_aTextureVertexIndices[0], &r_face.m_aTextureVertexIndices[1],
                             &r_face.m_aTextureVertexIndices[2], &r_face.m_nSurfaceId};
    const char* l_p = a_pLine;
    for (int32_t* l_pField : l_apField) {
        const char* l_pEnd = nullptr;
        // A short line leaves the remaining fields at their former values. Each read starts where
        // the one before stopped.
        if (!ReadInt(l_p, l_pField, &l_pEnd)) {
            return;
        }
        l_p = l_pEnd;
    }
}

void ParseWeight(const char* a_pLine, SkinVertexWeight& r_weight)
{
    // Slots from 1 up are reset for each line, because an open list starts an element as a copy of
    // the previous one. Slot 0 is not reset, so an empty line keeps its name and weight. The 5
    // bytes include the terminator.
    for (int i = 1; i < SkinVertexWeight::kBones; ++i) {
        std::memcpy(r_weight.m_aBoneNames[i], "ROOT", 5);
        r_weight.m_aWeights[i] = 0.0f;
    }
    int l_nFields = 0;
    const char* l_p = a_pLine;
    for (int i = 0; i < SkinVertexWeight::kBones; ++i) {
        const char* l_pWord = nullptr;
        const size_t l_nLength = NextWord(l_p, &l_pWord);
        if (l_nLength == 0) {
            break;
        }
        if (!ReadWord(l_pWord, r_weight.m_aBoneNames[i], MdlNode::kNameSize, "bone name")) {
            return;
        }
        ++l_nFields;
        char* l_pEnd = nullptr;
        const float l_f = TextToFloat(l_pWord + l_nLength, &l_pEnd);
        // An unmoved end pointer means no number follows the name. The name then counts as a lone
        // field, and halving drops it: "a 0.5 b" has 3 fields and gives 1 pair.
        if (l_pEnd == l_pWord + l_nLength) {
            break;
        }
        r_weight.m_aWeights[i] = l_f;
        ++l_nFields;
        l_p = l_pEnd;
    }
    r_weight.m_nPairs = l_nFields / 2;
}

// Appends one controller: the times, then a_nValuesPerRow values per row. The
// column byte may carry the Bezier mark, so the record is made here rather than
// by AddController.
bool AppendController(MdlNode* a_pNode, int32_t a_nType, int32_t a_nRows, uint8_t a_nColumnByte,
                      int32_t a_nValuesPerRow, const float* a_pTimes, const float* a_pValues)
{
    // The sizes are added up in 64 bits before any limit is tested. With 6 floats in use, 3 rows
    // of 4 values need 6 + 3 + 12 = 21; the times start at index 6 and the values at 9.
    const int64_t l_nUsed = a_pNode->m_controllerData.Num();
    const int64_t l_nNeeded = l_nUsed + a_nRows + static_cast<int64_t>(a_nRows) * a_nValuesPerRow;
    if (a_nRows <= 0 || l_nNeeded > MdlNode::kMaxControllerData) {
        Refuse("Text model: node %s controller %d of %d rows refused", a_pNode->m_aName, a_nType, a_nRows);
        return false;
    }
    // Space is reserved before the record is added, so the appends at the end need no tests and a
    // record is not left without its data.
    if (!a_pNode->m_controllerData.SetCapacity(static_cast<int32_t>(l_nNeeded))) {
        Refuse("Text model: node %s: no room for its controllers", a_pNode->m_aName);
        return false;
    }
    NewController l_controller;
    l_controller.m_nType = a_nType;
    // Rows and both indices are stored as int16_t, so MdlNode::kMaxControllerData has to stay
    // within what that type holds.
    l_controller.m_nRows = static_cast<int16_t>(a_nRows);
    l_controller.m_nTimeIndex = static_cast<int16_t>(l_nUsed);
    l_controller.m_nDataIndex = static_cast<int16_t>(l_nUsed + a_nRows);
    l_controller.m_nColumns = a_nColumnByte;
    if (a_pNode->m_controllers.Add(l_controller) < 0) {
        Refuse("Text model: node %s: no room for its controllers", a_pNode->m_aName);
        return false;
    }
    // The values must follow the times directly, because m_nDataIndex was set to the used length
    // plus the number of rows.
    for (int32_t i = 0; i < a_nRows; ++i) {
        a_pNode->m_controllerData.Add(a_pTimes[i]);
    }
    for (int64_t i = 0; i < static_cast<int64_t>(a_nRows) * a_nValuesPerRow; ++i) {
        a_pNode->m_controllerData.Add(a_pValues[i]);
    }
    return true;
}

// Tests the three forms of one controller keyword against the line.
bool ReadController(MdlNode* a_pNode, const char* a_pLine, const char* a_pBase, int32_t a_nType)
{
    // The base name may stand alone (one value at time 0) or be followed directly by "key" or
    // "bezierkey" (a list of keys), as in "positionkey". The result says whether the line was
    // recognised, not whether a controller was added: a refused or empty list also gives true.
    const size_t l_nBase = std::strlen(a_pBase);
    if (strncasecmp(a_pLine, a_pBase, l_nBase) != 0) {
        return false;
    }
    const char* l_pRest = nullptr;
    if (EndsWord(a_pLine[l_nBase])) {
        float l_aValues[10];
        const int l_nCount = ReadFloats(a_pLine + l_nBase, l_aValues, 10);
        // Four numbers are taken as axis and angle for any controller, as ParseKey does with five.
        if (l_nCount == 4) {
            const Quaternion l_q = AxisAngle(l_aValues[0], l_aValues[1], l_aValues[2], l_aValues[3], true);
            l_aValues[0] = l_q.x;
            l_aValues[1] = l_q.y;
            l_aValues[2] = l_q.z;
            l_aValues[3] = l_q.w;
        }
        // A line without numbers leaves nothing that playback could use.
        const float l_fTime = 0.0f;
        if (l_nCount > 0) {
            AppendController(a_pNode, a_nType, 1, static_cast<uint8_t>(l_nCount), l_nCount, &l_fTime, l_aValues);
        }
        return true;
    }
    const bool l_bKey = Keyword(a_pLine + l_nBase, "key", &l_pRest);
    const bool l_bBezier = !l_bKey && Keyword(a_pLine + l_nBase, "bezierkey", &l_pRest);
    if (!l_bKey && !l_bBezier) {
        return false;
    }
    List<LumGenericKey> l_keys;
    // An empty list still counts as recognised but adds no controller, which also keeps l_keys[0]
    // below valid.
    if (!ReadList(l_keys, l_pRest, ParseKey, true, "key") || l_keys.Num() == 0) {
        return true;
    }
    for (int32_t i = 0; i < l_keys.Num(); ++i) {
        // Keys from a raw block bring their count along as bytes. It is tested here because the
        // loop below uses it as the limit for reading m_aValues, which holds 10 numbers.
        if (l_keys[i].m_nCount < 0 || l_keys[i].m_nCount > 10) {
            Refuse("Text model: node %s: a key of %d numbers", a_pNode->m_aName, l_keys[i].m_nCount);
            return true;
        }
    }
    // The first key sets the width. A Bezier key has three numbers for each column after the time:
    // 10 numbers give (10 - 1) / 3 = 3 columns and 9 values per row, and 9 numbers give 2 columns
    // and 6 values, dropping the last two.
    const int32_t l_nColumns = l_bBezier ? (l_keys[0].m_nCount - 1) / 3 : l_keys[0].m_nCount - 1;
    const int32_t l_nPerRow = l_bBezier ? l_nColumns * 3 : l_nColumns;
    // Keys that hold only a time add nothing.
    if (l_nColumns <= 0) {
        return true;
    }
    // Every row holds the first key's width: a shorter key reads as zeros, a
    // longer one is cut, so that the rows stay aligned.
    List<float> l_times;
    List<float> l_values;
    if (!l_times.SetCount(l_keys.Num()) || !l_values.SetCount(l_keys.Num() * l_nPerRow)) {
        Refuse("Text model: node %s: no room for its keys", a_pNode->m_aName);
        return true;
    }
    for (int32_t i = 0; i < l_keys.Num(); ++i) {
        l_times[i] = l_keys[i].m_aValues[0];
        for (int32_t c = 0; c < l_nPerRow; ++c) {
            // The offset of 1 skips the time. If the first key has 4 numbers, a later key of 3
            // numbers gets 0 as its third value.
            l_values[i * l_nPerRow + c] = c + 1 < l_keys[i].m_nCount ? l_keys[i].m_aValues[c + 1] : 0.0f;
        }
    }
    // The width is at most 9, so it stays clear of the mark 0x10: three Bezier columns give 0x13,
    // nine plain ones 0x09.
    const uint8_t l_nColumnByte = static_cast<uint8_t>(l_nColumns | (l_bBezier ? 0x10 : 0));
    AppendController(a_pNode, a_nType, l_keys.Num(), l_nColumnByte, l_nPerRow, l_times.Data(), l_values.Data());
    return true;
}

bool ReadControllers(MdlNode* a_pNode, const char* a_pLine, const MdlControllerName* a_pNames, int a_nCount)
{
    bool l_bTaken = false;
    for (int i = 0; i < a_nCount; ++i) {
        // The names after a match are still tried, as |= does not stop early. a_nCount must not
        // exceed the length of the table.
        l_bTaken |= ReadController(a_pNode, a_pLine, a_pNames[i].m_pName, a_pNames[i].m_nType);
    }
    return l_bTaken;
}

// Attaches the node below the named node, or makes it the root for "NULL".
void ReadParent(MdlNode* a_pNode, const char* a_pRest)
{
    MaxTree* l_pTree = a_pNode->m_pTree;
    const char* l_pWord = nullptr;
    const size_t l_nLength = NextWord(a_pRest, &l_pWord);
    // Without a name the line is ignored and the node stays detached unless a later line attaches
    // it.
    if (l_pTree == nullptr || l_nLength == 0) {
        return;
    }
    if (l_nLength == 4 && strncasecmp(l_pWord, "NULL", 4) == 0) {
        // A node placed once stays where it is; a new root replaces the old one and
        // its subtree.
        if (a_pNode->m_pParent == nullptr && l_pTree->m_pRoot != a_pNode) {
            MdlNode::Delete(l_pTree->m_pRoot);
            l_pTree->m_pRoot = a_pNode;
        }
        return;
    }
    // The first "parent" line that succeeds counts. Attaching the node a second time would leave
    // it in two child lists.
    if (a_pNode->m_pParent != nullptr || l_pTree->m_pRoot == a_pNode) {
        return;
    }
    MdlNode* l_pParent = nullptr;
    // FindNode lives in the tree reader; the search is the same depth-first walk.
    List<MdlNode*> l_pending;
    if (l_pTree->m_pRoot != nullptr) {
        l_pending.Add(l_pTree->m_pRoot);
    }
    while (l_pending.Num() > 0 && l_pParent == nullptr) {
        MdlNode* l_pNode = l_pending[l_pending.Num() - 1];
        l_pending.RemoveAt(l_pending.Num() - 1);
        // The word is not terminated at its end, so the length is compared along with the letters.
        if (std::strlen(l_pNode->m_aName) == l_nLength && strncasecmp(l_pNode->m_aName, l_pWord, l_nLength) == 0) {
            l_pParent = l_pNode;
            break;
        }
        // Children are added last to first because the list is emptied from its end: the first
        // child is visited first, and among equal names the first one in tree order wins.
        for (int32_t i = l_pNode->m_children.Num() - 1; i >= 0; --i) {
            l_pending.Add(l_pNode->m_children[i]);
        }
    }
    // No error is raised for an unknown parent; ReadNodeBlock deletes the node once its lines are
    // read.
    if (l_pParent == nullptr || l_pParent == a_pNode) {
        return;
    }
    // The root has depth 1, so a node below it comes out as 2. The limit also bounds recursive
    // walks such as SortChildren and BindBelow.
    int l_nDepth = 1;
    for (const MdlNode* l_p = l_pParent; l_p != nullptr; l_p = l_p->m_pParent) {
        ++l_nDepth;
    }
    if (l_nDepth > MdlNode::kMaxDepth) {
        Refuse("Text model: node %s lies deeper than %d nodes", a_pNode->m_aName, MdlNode::kMaxDepth);
        return;
    }
    if (!l_pParent->AddChild(a_pNode)) {
        Refuse("Text model: node %s cannot be attached", a_pNode->m_aName);
    }
}

void ReadFlag(const char* a_pLine, const char* a_pKeyword, uint8_t* r_pValue)
{
    const char* l_pRest = nullptr;
    if (Keyword(a_pLine, a_pKeyword, &l_pRest)) {
        const int l_nFlag = ReadFlagWord(l_pRest);
        // A word that is no flag gives a negative result and leaves the field alone.
        if (l_nFlag >= 0) {
            *r_pValue = static_cast<uint8_t>(l_nFlag);
        }
    }
}

void ReadIntKeyword(const char* a_pLine, const char* a_pKeyword, int32_t* r_pValue)
{
    const char* l_pRest = nullptr;
    if (Keyword(a_pLine, a_pKeyword, &l_pRest)) {
        ReadIntValue(l_pRest, r_pValue);
    }
}

void ReadFloatKeyword(const char* a_pLine, const char* a_pKeyword, float* r_pValue)
{
    const char* l_pRest = nullptr;
    if (Keyword(a_pLine, a_pKeyword, &l_pRest)) {
        ReadFloats(l_pRest, r_pValue, 1);
    }
}

void ReadVectorKeyword(const char* a_pLine, const char* a_pKeyword, Vector* r_pValue)
{
    const char* l_pRest = nullptr;
    if (Keyword(a_pLine, a_pKeyword, &l_pRest)) {
        ParseVector(l_pRest, *r_pValue);
    }
}

void ReadWordKeyword(const char* a_pLine, const char* a_pKeyword, char* r_pField, size_t a_nSize)
{
    const char* l_pRest = nullptr;
    if (Keyword(a_pLine, a_pKeyword, &l_pRest)) {
        ReadWord(l_pRest, r_pField, a_nSize, a_pKeyword);
    }
}

template <class T, class PARSE>
void ReadListKeyword(const char* a_pLine, const char* a_pKeyword, List<T>& r_list, PARSE a_parse, bool a_bRaw = true)
{
    const char* l_pRest = nullptr;
    if (Keyword(a_pLine, a_pKeyword, &l_pRest)) {
        // The result is dropped here: a refusal has already marked the run, and the loop that
        // feeds the lines stops on it. The keyword doubles as the list's name in messages.
        ReadList(r_list, l_pRest, a_parse, a_bRaw, a_pKeyword);
    }
}

// Texture names of a light's flares: words of at most 127 characters, never a
// raw block.
void ReadFlareNames(MdlNodeLight* a_pLight, const char* a_pHeader)
{
    struct Word {
        char m_aText[128] = {};
    };
    // The names are read into fixed-size copies and put on the light only after the whole list was
    // accepted, so a refusal leaves the old ones in place. The copies start with the present names
    // because an open list writes over what is there.
    List<Word> l_words;
    for (int32_t i = 0; i < a_pLight->m_flareTextureNames.Num(); ++i) {
        Word l_word;
        // Copies at most 127 characters into a zeroed buffer, so the last byte stays zero and ends
        // the word.
        std::strncpy(l_word.m_aText, a_pLight->m_flareTextureNames[i], sizeof(l_word.m_aText) - 1);
        l_words.Add(l_word);
    }
    const bool l_bRead = ReadList(
        l_words, a_pHeader,
        [](const char* a_pLine, Word& r_word) {
            ReadWord(a_pLine, r_word.m_aText, sizeof(r_word.m_aText), "texture name");
        },
        false, "texturenames");
    // ReadList does not report a refusal made inside the line parser, so Failed() has to be asked
    // as well.
    if (!l_bRead || Failed()) {
        return;
    }
    // The light owns each name as its own array, so they must be deleted before the list is
    // emptied.
    for (int32_t i = a_pLight->m_flareTextureNames.Num() - 1; i >= 0; --i) {
        delete[] a_pLight->m_flareTextureNames[i];
    }
    a_pLight->m_flareTextureNames.SetCount(0);
    for (int32_t i = 0; i < l_words.Num(); ++i) {
        if (!a_pLight->AddFlareTextureName(l_words[i].m_aText)) {
            Refuse("Text model: light %s: no room for its flare names", a_pLight->m_aName);
            return;
        }
    }
}

// After the header with the number of arrays, each array is a line with its length followed by one
// line per index. "vertexindices 2" can thus be followed by "3", three indices, "4" and four
// indices, which makes nine lines.
void ReadIndexArrays(MdlNodeTriMesh* a_pMesh, const char* a_pHeader)
{
    int32_t l_nArrays = 0;
    if (!ReadInt(a_pHeader, &l_nArrays)) {
        return;
    }
    if (l_nArrays < 0 || l_nArrays > kAsciiModelMaxListCount) {
        Refuse("Text model: mesh %s: %d index arrays refused", a_pMesh->m_aName, l_nArrays);
        return;
    }
    List<uint32_t> l_indices;
    for (int32_t a = 0; a < l_nArrays && !Failed(); ++a) {
        char* l_pLine = NextConsoleLine();
        int32_t l_nLength = 0;
        if (l_pLine == nullptr) {
            return;
        }
        // A line without a length uses up one of the announced arrays.
        if (!ReadInt(l_pLine, &l_nLength)) {
            continue;
        }
        if (l_nLength < 0 || l_nLength > kAsciiModelMaxListCount) {
            Refuse("Text model: mesh %s: index array of %d refused", a_pMesh->m_aName, l_nLength);
            return;
        }
        l_indices.SetCount(0);
        for (int32_t i = 0; i < l_nLength; ++i) {
            l_pLine = NextConsoleLine();
            // If the source ends inside an array, the part that was read is still added.
            if (l_pLine == nullptr) {
                break;
            }
            // Starts from 0, so a line that cannot be read gives index 0.
            uint32_t l_nIndex = 0;
            ParseUnsigned(l_pLine, l_nIndex);
            l_indices.Add(l_nIndex);
        }
        // Arrays of length 0 are read but not added, so the mesh can end up with fewer arrays than
        // announced.
        if (l_indices.Num() > 0 && !a_pMesh->AddIndexArray(l_indices.Data(), l_indices.Num())) {
            Refuse("Text model: mesh %s: no room for its index arrays", a_pMesh->m_aName);
        }
    }
}

// A box line: the box, then (for an inner box) its two subtrees from the
// following lines.
AABBTreeNode* ReadBox(const char* a_pLine, int a_nDepth)
{
    // Each level of the tree is one level of recursion, so this limit also bounds the stack. The
    // caller owns the returned tree; null stands for a refusal.
    if (a_nDepth > kAsciiModelMaxBoxDepth) {
        Refuse("Text model: box tree deeper than %d", kAsciiModelMaxBoxDepth);
        return nullptr;
    }
    float l_aCorners[6] = {};
    const int l_nCorners = ReadFloats(a_pLine, l_aCorners, 6);
    int32_t l_nFace = -1;
    int32_t l_nSplit = 0;
    int l_nFields = l_nCorners;
    if (l_nCorners == 6) {
        // Skip the six numbers again to reach the integers.
        const char* l_p = a_pLine;
        // ReadFloats does not tell where it stopped, so the numbers are walked again. All six are
        // known to be there, which means each step moves forward.
        for (int i = 0; i < 6; ++i) {
            char* l_pEnd = nullptr;
            TextToFloat(l_p, &l_pEnd);
            l_p = l_pEnd;
        }
        const char* l_pEnd = nullptr;
        if (ReadInt(l_p, &l_nFace, &l_pEnd)) {
            ++l_nFields;
            if (ReadInt(l_pEnd, &l_nSplit)) {
                ++l_nFields;
            }
        }
    }
    // Six corner numbers and the face are required; the eighth number is optional.
    if (l_nFields < 7) {
        Refuse("Text model: a box line of %d numbers (at least 7)", l_nFields);
        return nullptr;
    }
    AABBTreeNode* l_pBox = new AABBTreeNode;
    l_pBox->m_vMin = Vector{l_aCorners[0], l_aCorners[1], l_aCorners[2]};
    l_pBox->m_vMax = Vector{l_aCorners[3], l_aCorners[4], l_aCorners[5]};
    l_pBox->m_nFace = l_nFace;
    // A line of seven numbers has its box widened by 0.01 on every side, so 0 to 2 becomes -0.01
    // to 2.01. A line of eight numbers is stored as written.
    if (l_nFields == 7) {
        l_pBox->m_vMin = Vector{l_pBox->m_vMin.x - 0.01f, l_pBox->m_vMin.y - 0.01f, l_pBox->m_vMin.z - 0.01f};
        l_pBox->m_vMax = Vector{l_pBox->m_vMax.x + 0.01f, l_pBox->m_vMax.y + 0.01f, l_pBox->m_vMax.z + 0.01f};
    }
    // Any face other than -1 makes this a leaf, and the next line belongs to another box.
    if (l_nFace != -1) {
        return l_pBox;
    }
    // The first following line starts the first subtree, with all its own lines, and only then
    // comes the second. If the source ends early, the missing subtrees stay null.
    for (AABBTreeNode*& r_pChild : l_pBox->m_apChildren) {
        char* l_pLine = Failed() ? nullptr : NextConsoleLine();
        if (l_pLine == nullptr) {
            break;
        }
        r_pChild = ReadBox(SkipBlanks(l_pLine), a_nDepth + 1);
    }
    // A refused subtree has freed itself and returned null, so freeing from this box covers just
    // what is still attached. Each level above does the same on the way out.
    if (Failed()) {
        AABBTreeNode::FreeTree(l_pBox);
        return nullptr;
    }
    // The eighth number is stored unchanged as m_nFurther; otherwise the value is worked out from
    // where the two subtrees lie.
    if (l_nFields == 8) {
        l_pBox->m_nFurther = l_nSplit;
    }
    else if (l_pBox->m_apChildren[0] != nullptr && l_pBox->m_apChildren[1] != nullptr) {
        const AABBTreeNode* l_pLeft = l_pBox->m_apChildren[0];
        const AABBTreeNode* l_pRight = l_pBox->m_apChildren[1];
        // The differences are twice the distance between the centres, which is enough to compare
        // axes. Left 0 to 1 and right 2 to 3 on x give 5 - 1 = 4; with less on the other axes the
        // result is 0x1.
        const float l_fX = (l_pRight->m_vMin.x + l_pRight->m_vMax.x) - (l_pLeft->m_vMin.x + l_pLeft->m_vMax.x);
        const float l_fY = (l_pRight->m_vMin.y + l_pRight->m_vMax.y) - (l_pLeft->m_vMin.y + l_pLeft->m_vMax.y);
        const float l_fZ = (l_pRight->m_vMin.z + l_pRight->m_vMax.z) - (l_pLeft->m_vMin.z + l_pLeft->m_vMax.z);
        // x wins only if strictly larger, and z wins a tie with y. Two boxes with the same centre
        // end in the z branch and get 0x20.
        if (std::fabs(l_fX) > std::fabs(l_fY) && std::fabs(l_fX) > std::fabs(l_fZ)) {
            l_pBox->m_nFurther = l_fX > 0.0f ? 0x1 : 0x8;
        }
        else if (std::fabs(l_fZ) >= std::fabs(l_fY)) {
            l_pBox->m_nFurther = l_fZ > 0.0f ? 0x4 : 0x20;
        }
        else {
            l_pBox->m_nFurther = l_fY > 0.0f ? 0x2 : 0x10;
        }
    }
    return l_pBox;
}

}  // namespace asciimodelnodes

using namespace asciimodelnodes;

// The readers of the other kinds end by calling this one, so common keywords work in every node.
// Each test looks at the line by itself, and a line that matches nothing is ignored; the result is
// 1 in all cases.
int AsciiReadNodeLine(MdlNode* a_pNode, char* a_pLine)
{
    static const MdlControllerName s_aCommon[] = {
        {"position", kControllerPosition}, {"orientation", kControllerOrientation}, {"scale", kControllerScale}};
    ReadControllers(a_pNode, a_pLine, s_aCommon, 3);
    ReadIntKeyword(a_pLine, "inheritcolor", &a_pNode->m_nInheritColor);
    const char* l_pRest = nullptr;
    if (Prefix(a_pLine, "parent", &l_pRest)) {
        ReadParent(a_pNode, l_pRest);
    }
    return 1;
}

int AsciiReadLightLine(MdlNode* a_pNode, char* a_pLine)
{
    // The result is used without a test, so this reader must be installed only on lights. The
    // readers below depend on their own kinds in the same way.
    MdlNodeLight* l_pLight = a_pNode->AsLight();
    static const MdlControllerName s_aControllers[] = {{"color", kControllerLightColor},
                                                       {"radius", kControllerLightRadius},
                                                       {"shadowradius", kControllerLightShadowRadius},
                                                       {"verticaldisplacement", kControllerLightVerticalDisplacement},
                                                       {"multiplier", kControllerLightMultiplier}};
    ReadControllers(a_pNode, a_pLine, s_aControllers, 5);
    // "isdynamic" and "nDynamicType" write the same field, so the later line wins.
    const struct {
        const char* m_pKeyword;
        int32_t* m_pField;
    } l_aInts[] = {{"ambientonly", &l_pLight->m_nAmbientOnly},     {"shadow", &l_pLight->m_nShadow},
                   {"isdynamic", &l_pLight->m_nIsDynamic},         {"nDynamicType", &l_pLight->m_nIsDynamic},
                   {"affectdynamic", &l_pLight->m_nAffectDynamic}, {"lightpriority", &l_pLight->m_nLightPriority},
                   {"generateflare", &l_pLight->m_nGenerateFlare}, {"fadingLight", &l_pLight->m_nFadingLight}};
    for (const auto& r_int : l_aInts) {
        ReadIntKeyword(a_pLine, r_int.m_pKeyword, r_int.m_pField);
    }
    const char* l_pRest = nullptr;
    if (Keyword(a_pLine, "texturenames", &l_pRest)) {
        ReadFlareNames(l_pLight, l_pRest);
    }
    ReadListKeyword(a_pLine, "flaresizes", l_pLight->m_flareSizes, ParseFloat);
    ReadListKeyword(a_pLine, "flarepositions", l_pLight->m_flarePositions, ParseFloat);
    ReadListKeyword(a_pLine, "flarecolorshifts", l_pLight->m_flareColorShifts, ParseVector);
    ReadFloatKeyword(a_pLine, "flareradius", &l_pLight->m_fFlareRadius);
    return AsciiReadNodeLine(a_pNode, a_pLine);
}

int AsciiReadEmitterLine(MdlNode* a_pNode, char* a_pLine)
{
    MdlNodeEmitter* l_pEmitter = a_pNode->AsEmitter();
    static const struct {
        const char* m_pKeyword;
        int32_t m_nFlag;
        bool m_bInteger;
    } s_aFlags[] = {{"p2p", MdlNodeEmitter::kFlagP2P, false},
                    {"p2p_sel", MdlNodeEmitter::kFlagP2PSel, true},
                    {"affectedByWind", MdlNodeEmitter::kFlagAffectedByWind, false},
                    {"m_isTinted", MdlNodeEmitter::kFlagTinted, false},
                    {"bounce", MdlNodeEmitter::kFlagBounce, false},
                    {"random", MdlNodeEmitter::kFlagRandom, false},
                    {"inherit", MdlNodeEmitter::kFlagInherit, false},
                    {"inheritvel", MdlNodeEmitter::kFlagInheritVel, false},
                    {"inherit_local", MdlNodeEmitter::kFlagInheritLocal, false},
                    {"splat", MdlNodeEmitter::kFlagSplat, false},
                    {"inherit_part", MdlNodeEmitter::kFlagInheritPart, false}};
    const char* l_pRest = nullptr;
    for (const auto& r_flag : s_aFlags) {
        if (!Keyword(a_pLine, r_flag.m_pKeyword, &l_pRest)) {
            continue;
        }
        int32_t l_nValue = 0;
        // "p2p_sel" must be the number 1, while the others take a flag word.
        const bool l_bSet =
            r_flag.m_bInteger ? ReadIntValue(l_pRest, &l_nValue) && l_nValue == 1 : ReadFlagWord(l_pRest) == 1;
        // Flags are only added: "bounce 0" after "bounce 1" leaves the flag set.
        if (l_bSet) {
            l_pEmitter->m_nEmitterFlags |= r_flag.m_nFlag;
        }
    }
    if (Keyword(a_pLine, "renderorder", &l_pRest)) {
        int32_t l_nValue = 0;
        if (ReadInt(l_pRest, &l_nValue)) {
            l_pEmitter->m_nRenderOrder = static_cast<int16_t>(l_nValue);
        }
    }
    ReadIntKeyword(a_pLine, "spawntype", &l_pEmitter->m_nSpawnType);
    ReadIntKeyword(a_pLine, "xgrid", &l_pEmitter->m_nXGrid);
    ReadIntKeyword(a_pLine, "ygrid", &l_pEmitter->m_nYGrid);
    ReadIntKeyword(a_pLine, "loop", &l_pEmitter->m_nLoop);
    ReadIntKeyword(a_pLine, "twosidedtex", &l_pEmitter->m_nTwoSidedTex);
    ReadWordKeyword(a_pLine, "update", l_pEmitter->m_aUpdate, sizeof(l_pEmitter->m_aUpdate));
    ReadWordKeyword(a_pLine, "render", l_pEmitter->m_aRender, sizeof(l_pEmitter->m_aRender));
    ReadWordKeyword(a_pLine, "blend", l_pEmitter->m_aBlend, sizeof(l_pEmitter->m_aBlend));
    ReadWordKeyword(a_pLine, "texture", l_pEmitter->m_aTexture, sizeof(l_pEmitter->m_aTexture));
    ReadWordKeyword(a_pLine, "chunkName", l_pEmitter->m_aChunkName, sizeof(l_pEmitter->m_aChunkName));
    ReadFloatKeyword(a_pLine, "deadspace", &l_pEmitter->m_fDeadSpace);
    ReadFloatKeyword(a_pLine, "blastRadius", &l_pEmitter->m_fBlastRadius);
    ReadFloatKeyword(a_pLine, "blastLength", &l_pEmitter->m_fBlastLength);
    // The number must match the length of g_aEmitterControllers, because ReadControllers walks the
    // table by it.
    ReadControllers(a_pNode, a_pLine, g_aEmitterControllers, 39);
    return AsciiReadNodeLine(a_pNode, a_pLine);
}

int AsciiReadReferenceLine(MdlNode* a_pNode, char* a_pLine)
{
    MdlNodeReference* l_pReference = a_pNode->AsReference();
    ReadWordKeyword(a_pLine, "refModel", l_pReference->m_aRefModel, sizeof(l_pReference->m_aRefModel));
    ReadIntKeyword(a_pLine, "reattachable", &l_pReference->m_nReattachable);
    return AsciiReadNodeLine(a_pNode, a_pLine);
}

int AsciiReadTriMeshLine(MdlNode* a_pNode, char* a_pLine)
{
    MdlNodeTriMesh* l_pMesh = a_pNode->AsTriMesh();
    // ReadNodeBlock normally makes this before the first line; this covers a mesh that reaches its
    // reader without it.
    if (l_pMesh->m_pPostProcess == nullptr) {
        l_pMesh->m_pPostProcess = new MdlNodeTriMesh_PostProcess;
    }
    MdlNodeTriMesh_PostProcess* l_pData = l_pMesh->m_pPostProcess;
    ReadListKeyword(a_pLine, "verts", l_pData->m_verts, ParseVector);
    ReadListKeyword(a_pLine, "tverts", l_pData->m_tverts[0], ParseVector);
    ReadListKeyword(a_pLine, "tverts1", l_pData->m_tverts[1], ParseVector);
    ReadListKeyword(a_pLine, "tverts2", l_pData->m_tverts[2], ParseVector);
    ReadListKeyword(a_pLine, "tverts3", l_pData->m_tverts[3], ParseVector);
    ReadListKeyword(a_pLine, "colors", l_pData->m_colors, ParseVector);
    // These go to the shared lists and not to the mesh. CheckMeshIndices compares them with the
    // texture vertex sets 1 to 3 after "endnode", so the two may come in any order.
    ReadListKeyword(a_pLine, "texindices1", AsciiModelTexIndices(0), ParseVector);
    ReadListKeyword(a_pLine, "texindices2", AsciiModelTexIndices(1), ParseVector);
    ReadListKeyword(a_pLine, "texindices3", AsciiModelTexIndices(2), ParseVector);
    const char* l_pRest = nullptr;
    if (Keyword(a_pLine, "faces", &l_pRest)) {
        // Only the first list counts; a later one is still read so that its lines
        // are used up.
        List<MaxFace_PostProcess> l_faces;
        // ReadList stands first in the condition on purpose: with the count test in front, the
        // lines of a second list would stay unread and be taken for keywords.
        if (ReadList(l_faces, l_pRest, ParseFace, false, "faces") && l_pData->m_faces.Num() == 0 && l_faces.Num() > 0) {
            l_pData->m_faces = l_faces;
            if (!l_pMesh->m_faces.SetCount(l_faces.Num())) {
                Refuse("Text model: mesh %s: no room for %d faces", l_pMesh->m_aName, l_faces.Num());
            }
            else {
                for (int32_t i = 0; i < l_faces.Num(); ++i) {
                    // The mesh's own faces get only the surface here; the indices stay in the
                    // post-process copy, which has the same count and order.
                    l_pMesh->m_faces[i] = MaxFace{};
                    l_pMesh->m_faces[i].m_nSurfaceId = l_faces[i].m_nSurfaceId;
                }
            }
        }
    }
    ReadListKeyword(a_pLine, "mirrorlist", AsciiModelMirrorList(), ParseInt);
    static const char* const s_apTextures[] = {"texture0", "texture1", "texture2", "texture3"};
    for (int i = 0; i < MdlNodeTriMesh::kTextureSets; ++i) {
        ReadWordKeyword(a_pLine, s_apTextures[i], l_pMesh->m_aTextureNames[i], MdlNodeTriMesh::kTextureNameSize);
    }
    // "bitmap" is another word for "texture0": both fill slot 0, and the later line wins.
    ReadWordKeyword(a_pLine, "bitmap", l_pMesh->m_aTextureNames[0], MdlNodeTriMesh::kTextureNameSize);
    ReadVectorKeyword(a_pLine, "diffuse", &l_pMesh->m_vDiffuse);
    ReadVectorKeyword(a_pLine, "ambient", &l_pMesh->m_vAmbient);
    ReadVectorKeyword(a_pLine, "specular", &l_pMesh->m_vSpecular);
    ReadVectorKeyword(a_pLine, "bmin", &l_pMesh->m_vBoundsMin);
    ReadVectorKeyword(a_pLine, "bmax", &l_pMesh->m_vBoundsMax);
    ReadFloatKeyword(a_pLine, "shininess", &l_pMesh->m_fShininess);
    ReadIntKeyword(a_pLine, "shadow", &l_pMesh->m_nShadow);
    ReadIntKeyword(a_pLine, "transparencyhint", &l_pMesh->m_nTransparencyHint);
    ReadIntKeyword(a_pLine, "beaming", &l_pMesh->m_nBeaming);
    ReadIntKeyword(a_pLine, "render", &l_pMesh->m_nRender);
    ReadIntKeyword(a_pLine, "tilefade", &l_pMesh->m_nTileFade);
    ReadFlag(a_pLine, "rotatetexture", &l_pMesh->m_nRotateTexture);
    ReadFlag(a_pLine, "lightmapped", &l_pMesh->m_nLightmapped);
    static const MdlControllerName s_aControllers[] = {{"selfillumcolor", kControllerSelfIllumColor},
                                                       {"alpha", kControllerAlpha}};
    ReadControllers(a_pNode, a_pLine, s_aControllers, 2);
    // The lengths are recorded with the arrays themselves; a separate count list
    // could disagree.
    List<int32_t> l_lengths;
    // The list goes into a local and is dropped; reading it uses up its lines.
    ReadListKeyword(a_pLine, "vertexindicescount", l_lengths, ParseInt);
    ReadListKeyword(a_pLine, "leftoverfaces", l_pMesh->m_leftoverIndices, ParseUnsigned);
    if (Keyword(a_pLine, "vertexindices", &l_pRest)) {
        ReadIndexArrays(l_pMesh, l_pRest);
    }
    return AsciiReadNodeLine(a_pNode, a_pLine);
}

int AsciiReadSkinLine(MdlNode* a_pNode, char* a_pLine)
{
    MdlNodeSkin* l_pSkin = a_pNode->AsSkin();
    // Raw blocks are refused for the weights, so each record goes through ParseWeight.
    ReadListKeyword(a_pLine, "weights", l_pSkin->m_weights, ParseWeight, false);
    // Text lines give an axis and an angle, but a raw block is copied byte for byte and so must
    // already hold quaternions.
    ReadListKeyword(a_pLine, "qbone_ref_inv", l_pSkin->m_boneRefInvOrientations, ParseQuaternion);
    ReadListKeyword(a_pLine, "tbone_ref_inv", l_pSkin->m_boneRefInvPositions, ParseVector);
    ReadListKeyword(a_pLine, "boneconstantindices", l_pSkin->m_boneConstantIndices, ParseInt);
    // The line is passed on even if it matched above, so a skin also takes all mesh and node
    // keywords. The other mesh kinds do the same.
    return AsciiReadTriMeshLine(a_pNode, a_pLine);
}

int AsciiReadAnimMeshLine(MdlNode* a_pNode, char* a_pLine)
{
    MdlNodeAnimMesh* l_pMesh = a_pNode->AsAnimMesh();
    ReadFloatKeyword(a_pLine, "sampleperiod", &l_pMesh->m_fSamplePeriod);
    ReadListKeyword(a_pLine, "animverts", l_pMesh->m_animVerts, ParseVector);
    ReadListKeyword(a_pLine, "animtverts", l_pMesh->m_animTVerts, ParseVector);
    return AsciiReadTriMeshLine(a_pNode, a_pLine);
}

int AsciiReadDanglyMeshLine(MdlNode* a_pNode, char* a_pLine)
{
    MdlNodeDanglyMesh* l_pMesh = a_pNode->AsDanglyMesh();
    ReadFloatKeyword(a_pLine, "displacement", &l_pMesh->m_fDisplacement);
    ReadFloatKeyword(a_pLine, "period", &l_pMesh->m_fPeriod);
    ReadFloatKeyword(a_pLine, "tightness", &l_pMesh->m_fTightness);
    ReadListKeyword(a_pLine, "constraints", l_pMesh->m_constraints, ParseFloat);
    return AsciiReadTriMeshLine(a_pNode, a_pLine);
}

int AsciiReadAABBLine(MdlNode* a_pNode, char* a_pLine)
{
    MdlNodeAABB* l_pMesh = a_pNode->AsAABB();
    const char* l_pRest = nullptr;
    // The outermost box stands on the keyword's own line, as in "aabb 0 0 0 1 1 1 -1"; ReadBox
    // takes the boxes below it from the lines that follow.
    if (Keyword(a_pLine, "aabb", &l_pRest)) {
        // A second "aabb" line replaces the first tree. If the new one is refused, ReadBox returns
        // null, so the freed tree is not left behind in the pointer.
        AABBTreeNode::FreeTree(l_pMesh->m_pBoxTree);
        l_pMesh->m_pBoxTree = ReadBox(l_pRest, 0);
    }
    return AsciiReadTriMeshLine(a_pNode, a_pLine);
}
