#include "host/script/nearest_name.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

struct NearCase {
    std::string_view name;
    std::string_view nearest;  // empty: none near enough
};

TEST(NearestName, is_the_fewest_edits_away_without_case_within_a_third) {
    const std::vector<std::string_view> names{"DrawLine", "DrawLineRel", "MoveTo", "SetOrMode", "SetXorMode", "run"};
    const NearCase cases[] = {
        {"drawline", "DrawLine"},     // case alone
        {"DrawLin", "DrawLine"},      // a letter left out
        {"DrawLineRl", "DrawLineRel"},
        {"DrwaLine", "DrawLine"},     // two letters swapped: two edits, within a third of 8
        {"SetXoMode", "SetXorMode"},  // nearer SetXorMode than SetOrMode, before it
        {"SetorMode", "SetOrMode"},
        {"rn", "run"},                // a short name may still be one edit off
        {"ru", "run"},
        {"MoveRel", ""},              // four edits from MoveTo: a guess
        {"x", ""},
        {"", ""},
    };
    for (const NearCase& c : cases) EXPECT_EQ(script::NearestName(c.name, names), c.nearest) << c.name;
    EXPECT_EQ(script::DidYouMean("DrawLin", names), " (did you mean DrawLine?)");
    EXPECT_EQ(script::DidYouMean("Frobnicate", names), "");
}

}  // namespace
