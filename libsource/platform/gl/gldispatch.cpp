/*
 * Keeps two parallel tables of OpenGL function pointers and the pointer that picks which table
 * callers get. A load fills the driver's table by name, sets the GLU slots, lets the NV program
 * layer adjust the result, and last refreshes the counting table if that one is active. The
 * counting table owns no driver addresses: its functions add to the counters and go on through the
 * driver's table. All of this is process-wide state without locks, so load and switch tables while
 * no other thread is calling through them.
 */
#include "platform/gldispatch.h"

#include "nvprogramlayer.h"

namespace qdv::gl {
namespace {

// Both macros turn the bare name into a string, so the text handed to the driver and the text
// EntryName returns come from the same token. The type argument of an extension entry is dropped
// here.
#define QDV_GL_CORE_NAME(name) #name,
#define QDV_GL_EXT_NAME(name, type) #name,
// Indexed by DispatchEntry. The array and the enum expand the same list in the same order, so
// position 0 holds "glGetString", as kEntry_glGetString is 0, and no element is left without an
// initialiser.
const char* const g_aEntryNames[kEntryCount] = {QDV_GL_ENTRIES(QDV_GL_CORE_NAME, QDV_GL_EXT_NAME)};
#undef QDV_GL_CORE_NAME
#undef QDV_GL_EXT_NAME

// Its slots start out null through the member initialisers of Dispatch, so nothing can be called
// through it until LoadDriverEntries has run with a query.
Dispatch g_driver;
// Never null: it starts at the driver's table, and SetActiveDispatch turns a null argument back
// into that table. GL() relies on this when it dereferences the pointer without a test.
Dispatch* g_pActive = &g_driver;
// Written only by a load that was given a query, so a refused null query does not make
// ReloadDriverEntries forget the earlier one.
ProcAddressQuery g_pLastQuery = nullptr;

// Stores one looked-up address in its typed slot; counts the names the driver answered.
template <class F>
void StoreEntry(F& r_slot, void* a_pAddress, int& r_nFound)
{
    // The store happens for a null answer too. On a reload, a name that the new context does not
    // answer therefore loses its old address instead of keeping a pointer that belonged to the
    // previous one.
    r_slot = reinterpret_cast<F>(a_pAddress);
    if (a_pAddress != nullptr) {
        ++r_nFound;
    }
}

// The counting table: each slot counts, then calls the driver's entry as it is at the time.
Dispatch g_counting;
// Only CountedEntry::Call raises the two counters, always together, so this total equals the sum
// of the per-entry counts. Neither is reset, not even when counting is switched off and on again.
unsigned long long g_nCountedCalls = 0;
unsigned long long g_aCountedByEntry[kEntryCount] = {};

// Declared without a body on purpose of matching: only the specialisation for plain function
// pointers can be used, so a table slot of another kind stops the build.
template <int ENTRY, auto MEMBER, class F>
struct CountedEntry;

// Takes the slot's pointer type apart into a return type and parameters, so one template yields a
// function with the exact signature of each entry. ENTRY and MEMBER make every instantiation a
// separate function, which is how a call knows its own counter and driver slot without any extra
// argument.
template <int ENTRY, auto MEMBER, class R, class... A>
struct CountedEntry<ENTRY, MEMBER, R (*)(A...)> {
    // Static, because a table slot is a plain function pointer and has no room for an object.
    static R Call(A... a_args)
    {
        // Counted before forwarding, so a call is in the totals by the time the driver runs it.
        ++g_nCountedCalls;
        ++g_aCountedByEntry[ENTRY];
        // Reads the slot on every call instead of remembering an address, so a reload that
        // replaces one address with another takes effect at once. The same return statement also
        // serves entries that return void, since returning a void expression is allowed there.
        return (g_driver.*MEMBER)(a_args...);
    }
};

// The caller names ENTRY and MEMBER, and F is deduced from the slot. For glEnable this gives
// kEntry_glEnable, &Dispatch::glEnable and the pointer type of that member, which together select
// the forwarding function to store.
template <int ENTRY, auto MEMBER, class F>
void FillCountedEntry(F& r_slot)
{
    // A null driver entry has to stay null here. Code that tests a slot before using it then sees
    // the same answer with counting on or off, and Call never forwards through a slot that was
    // null when the table was filled.
    r_slot = (g_driver.*MEMBER) != nullptr ? &CountedEntry<ENTRY, MEMBER, F>::Call : nullptr;
}

// Decides anew, for every entry, between a forwarding function and null. It must run again
// whenever a driver slot may have changed between null and non-null, because Call follows a
// changed address but cannot fill a counting slot that is still null. It leaves the counters
// alone.
void FillCountingTable()
{
// The index and the member pointer are both built from one name, so a count cannot land under
// another function's index.
#define QDV_GL_CORE_COUNT(name) FillCountedEntry<kEntry_##name, &Dispatch::name>(g_counting.name);
#define QDV_GL_EXT_COUNT(name, type) FillCountedEntry<kEntry_##name, &Dispatch::name>(g_counting.name);
    // Expands to one FillCountedEntry statement per listed entry; each macro brings its own
    // semicolon, so none follows here.
    QDV_GL_ENTRIES(QDV_GL_CORE_COUNT, QDV_GL_EXT_COUNT)
#undef QDV_GL_CORE_COUNT
#undef QDV_GL_EXT_COUNT
}

}  // namespace

// Returns a pointer to static text that stays valid for the whole run and must not be freed. The
// result is never a null pointer, even for an index outside the enum.
const char* EntryName(int a_nEntry)
{
    // kEntryCount is the number of entries and not an entry itself, so the last valid index is
    // kEntryCount - 1.
    if (a_nEntry < 0 || a_nEntry >= kEntryCount) {
        return "";
    }
    return g_aEntryNames[a_nEntry];
}

// Answers the table that is active at this moment. A caller that keeps the reference goes on using
// that table after a later switch, so fetch it again where a switch may have happened.
Dispatch& GL()
{
    return *g_pActive;
}

// The reference is writable, and a change made through it is a change to the table that counted
// calls are forwarded to. An address swapped for another is picked up on the next counted call; a
// slot that goes from null to set needs the counting table filled again.
Dispatch& DriverDispatch()
{
    return g_driver;
}

// Stores only the pointer, so the table has to outlive its time as the active one. Installing a
// table while counting is on also ends the counting, as calls no longer pass through the counting
// functions.
void SetActiveDispatch(Dispatch* a_pTable)
{
    g_pActive = a_pTable != nullptr ? a_pTable : &g_driver;
}

// Works on the driver's table whichever table is active, so a table installed by a test stays in
// front across a load. The steps depend on their order: query answers first, then GLU, then the NV
// layer, then the counting table, each building on what the ones before it left in the slots.
int LoadDriverEntries(ProcAddressQuery a_pQuery)
{
    // Leaves before anything is touched: the table keeps its entries and the remembered query
    // stays. This is also the path a reload takes when no query was ever given.
    if (a_pQuery == nullptr) {
        return 0;
    }
    // Remembered before the lookups and regardless of how many names are answered.
    g_pLastQuery = a_pQuery;
    int l_nFound = 0;
// Core and extension names are loaded alike; the separate macros exist only because extension
// entries in the list carry a type as a second argument.
#define QDV_GL_CORE_LOAD(name) StoreEntry(g_driver.name, a_pQuery(#name), l_nFound);
#define QDV_GL_EXT_LOAD(name, type) StoreEntry(g_driver.name, a_pQuery(#name), l_nFound);
    // The list holds the GLU names too, so they are queried, stored and, if answered, counted
    // along with the rest. That is why the GLU assignments have to come after this line: before
    // it, the answers would overwrite them.
    QDV_GL_ENTRIES(QDV_GL_CORE_LOAD, QDV_GL_EXT_LOAD)
#undef QDV_GL_CORE_LOAD
#undef QDV_GL_EXT_LOAD
    // A driver knows no GLU names (and some answer any "gl" name with a stub): GLU is linked.
    g_driver.gluBuild2DMipmaps = &::gluBuild2DMipmaps;
    // Taking the address of a GLU function is a real use of it, so the program must link GLU.
    // These assignments do not touch the count that is returned.
    g_driver.gluNewQuadric = &::gluNewQuadric;
    g_driver.gluDeleteQuadric = &::gluDeleteQuadric;
    g_driver.gluQuadricDrawStyle = &::gluQuadricDrawStyle;
    g_driver.gluQuadricNormals = &::gluQuadricNormals;
    g_driver.gluQuadricOrientation = &::gluQuadricOrientation;
    g_driver.gluQuadricTexture = &::gluQuadricTexture;
    g_driver.gluDisk = &::gluDisk;
    g_driver.gluSphere = &::gluSphere;
    // Runs on the completed table, since it may put its own functions into the NV program slots,
    // and a lookup done afterwards would replace them. Slots it fills are not added to the
    // returned count.
    detail::InstallNVProgramLayer(g_driver, a_pQuery);
    // Comes last so that the null tests see the final slots. If the driver answered null for
    // glGenProgramsNV and the layer then supplied a function, filling earlier would have left that
    // counting slot null. When counting is off the refresh can wait, because CountCalls fills the
    // table itself.
    if (g_pActive == &g_counting) {
        FillCountingTable();
    }
    return l_nFound;
}

// Turning it on puts the counting table in front of whichever table was active, a test's included,
// and calls then go to the driver's entries. Turning it on twice only refills the table; the
// totals run on.
void CountCalls(bool a_bOn)
{
    if (a_bOn) {
        // Filled before it becomes active, so GL() never answers a counting table whose slots are
        // still empty or left from an earlier load.
        FillCountingTable();
        g_pActive = &g_counting;
    } else if (g_pActive == &g_counting) {
        // Only reached while the counting table is the active one. After CountCalls(true) and
        // SetActiveDispatch(&table), a CountCalls(false) leaves that other table in place.
        g_pActive = &g_driver;
    }
}

// A running total, so take the difference for a span of work: 1000 before a frame and 1450 after
// it means 450 calls in that frame.
unsigned long long CountedCalls()
{
    return g_nCountedCalls;
}

// Also a running total, to be read as a difference. An index outside the enum gives 0, the same as
// an entry that was never called.
unsigned long long CountedCallsOf(int a_nEntry)
{
    return a_nEntry >= 0 && a_nEntry < kEntryCount ? g_aCountedByEntry[a_nEntry] : 0;
}

// Meant for when the entries must be looked up again, such as after a change of context. Without
// an earlier query the null check in LoadDriverEntries returns 0 and the table stays as it is.
int ReloadDriverEntries()
{
    return LoadDriverEntries(g_pLastQuery);
}

}  // namespace qdv::gl
