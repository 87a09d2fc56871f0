#include "host/script/nearest_name.h"

#include <algorithm>
#include <array>

namespace script {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are short: a row of the table on the stack.
constexpr size_t longestName = 63;

// Levenshtein distance over one row of the table; b at most longestName.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::array<size_t, longestName + 1> row;
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const size_t change = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string_view NearestName(std::string_view name, std::span<const std::string_view> candidates) {
    size_t best = std::max<size_t>(1, name.size() / 3) + 1;
    std::string_view nearest;
    for (std::string_view candidate : candidates) {
        // The distance is at least the difference in length: a long token
        // (a fuzzer's, say) costs a compare, not a table.
        const size_t longer = std::max(name.size(), candidate.size()), shorter = std::min(name.size(), candidate.size());
        if (longer - shorter >= best || candidate.size() > longestName) continue;
        const size_t distance = EditDistance(name, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

std::string DidYouMean(std::string_view name, std::span<const std::string_view> candidates) {
    const std::string_view nearest = NearestName(name, candidates);
    return nearest.empty() ? std::string() : " (did you mean " + std::string(nearest) + "?)";
}

}  // namespace script
