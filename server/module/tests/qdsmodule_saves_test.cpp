#include <gtest/gtest.h>

#include <ostream>

#include "servermodule/gamesaves.h"

namespace {

struct SaveRequestCase {
    const char* number;
    const char* name;
    const char* reason;  // empty: accepted
};

void PrintTo(const SaveRequestCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << '"' << a_case.number << "\" \"" << a_case.name << '"';
}

class SaveNumberAndNameTest : public testing::TestWithParam<SaveRequestCase> {};

TEST_P(SaveNumberAndNameTest, RefusesWhatNoLoaderCouldFindAgain)
{
    const SaveRequestCase& l_case = GetParam();
    EXPECT_STREQ(game_saves::RefuseSaveNumberOrName(CTavString(l_case.number), CTavString(l_case.name)).CStr(),
                 l_case.reason);
}

constexpr const char* kBadNumber = "save numbers run from 1 to 999999";
constexpr const char* kPath = "a save name may not contain a path";

INSTANTIATE_TEST_SUITE_P(
    Operators, SaveNumberAndNameTest,
    testing::Values(SaveRequestCase{"2", "Keep", ""}, SaveRequestCase{"999999", "Last", ""},
                    SaveRequestCase{"000003", "Night", ""}, SaveRequestCase{"1", "Auto Save", ""},
                    SaveRequestCase{"0", "Zero", kBadNumber}, SaveRequestCase{"1000000", "Big", kBadNumber},
                    SaveRequestCase{"99999999", "big", kBadNumber}, SaveRequestCase{"2147483648", "huge", kBadNumber},
                    SaveRequestCase{"99999999999999999999999", "huge", kBadNumber},
                    SaveRequestCase{"-3", "Minus", kBadNumber}, SaveRequestCase{"3x", "Mixed", kBadNumber},
                    SaveRequestCase{"", "Empty", kBadNumber}, SaveRequestCase{"3", "", "a save needs a name"},
                    SaveRequestCase{"3", "../../etc/x", kPath}, SaveRequestCase{"9", "..", kPath},
                    SaveRequestCase{"9", ".hidden", kPath}, SaveRequestCase{"9", "a\\b", kPath},
                    SaveRequestCase{"9", "c:x", kPath}));

}  // namespace
