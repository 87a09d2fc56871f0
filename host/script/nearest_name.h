// "Did you mean": the known name nearest a misspelled one, for the messages
// of the script parser and of the egadrv tool.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace script {

// The candidate fewest edits (insert, delete, change a character; case does
// not count) from `name`, when that is at most a third of its length (at
// least one edit): further off, it is a guess. The first in order wins a tie;
// empty when none is near.
std::string_view NearestName(std::string_view name, std::span<const std::string_view> candidates);

// " (did you mean NAME?)" for a message, or "" when no name is near.
std::string DidYouMean(std::string_view name, std::span<const std::string_view> candidates);

}  // namespace script
