// The last calls a BIOS or DOS service took. A session of many calls keeps only
// the latest `limit` of them, so that the log stays the size of what a test or a
// trace looks at; `dropped` counts the older ones let go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace pc {

template <class Call>
class CallLog {
public:
    static constexpr size_t defaultLimit = 1024;

    void push_back(const Call& call) {
        if (limit == 0) return;
        if (calls_.size() == limit) {
            calls_.pop_front();
            ++dropped;
        }
        calls_.push_back(call);
    }

    size_t size() const { return calls_.size(); }
    bool empty() const { return calls_.empty(); }
    const Call& operator[](size_t i) const { return calls_[i]; }
    const Call& back() const { return calls_.back(); }
    auto begin() const { return calls_.begin(); }
    auto end() const { return calls_.end(); }
    bool operator==(const CallLog&) const = default;

    size_t limit = defaultLimit;
    uint64_t dropped = 0;

private:
    std::deque<Call> calls_;
};

}  // namespace pc
