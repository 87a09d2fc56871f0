// Call streams: what a script asks for survives the trip through the fuzzers'
// byte form, and any bytes at all read as a bounded stream.
#include "fuzz/call_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "driver/frame/operations.h"
#include "host/host.h"

namespace testing_egadrv {
namespace {

using calls::Action;

bool operator==(const Action& a, const Action& b) {
    return a.kind == b.kind && a.slot == b.slot && a.pieces == b.pieces && a.number == b.number;
}

TEST(CallStream, scripts_survive_encoding) {
    const std::vector<std::filesystem::path> scripts = calls::SeedScripts();
    // With no scripts found the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(scripts.empty());
    for (const std::filesystem::path& path : scripts) {
        const calls::CallStream stream = calls::FromScript(script::ReadScript(path.string()));
        const calls::CallStream back = calls::Decode(calls::Encode(stream));
        EXPECT_EQ(back.magic, stream.magic) << path;
        // This has to stop the test on a mismatch, because the loop indexes both lists by the same
        // i.
        ASSERT_EQ(back.actions.size(), stream.actions.size()) << path;
        for (size_t i = 0; i < stream.actions.size(); ++i)
            EXPECT_TRUE(back.actions[i] == stream.actions[i]) << path << " action " << i;
    }
}

TEST(CallStream, words_at_every_edge_of_the_encoding_survive) {
    const uint8_t moveTo = static_cast<uint8_t>(host::SlotByName("MoveTo"));
    // The values sit in neighbouring pairs around a change of size or sign: 0x003F and 0x0040 are
    // 63 and 64, 0xFFC0 and 0xFFBF are -64 and -65 read as signed, and 0x7FFF and 0x8000 are the
    // two ends of the signed range.
    for (uint16_t word : {0x0000, 0x003F, 0x0040, 0xFFC0, 0xFFBF, 0x7FFF, 0x8000, 0xFFFF, 0x0280}) {
        calls::CallStream stream;
        stream.magic = word;
        Action action;
        action.slot = moveTo;
        // The same word goes into both arguments and into magic, so each edge value is tried in
        // every place this stream holds a free word. The letter is filled in too, since the
        // comparison covers whole pieces.
        action.pieces = {host::Piece{host::Piece::Kind::word, word, 'w', {}},
                         host::Piece{host::Piece::Kind::word, word, 'w', {}}};
        stream.actions.push_back(action);
        // A giveBack is only tried with numbers up to 0xFF, while take and leave also get 0x7FFF.
        // That makes nine actions for each word: the call, three kinds for each of the two smaller
        // numbers, and two for the largest.
        for (uint16_t number : {0x0000, 0x00FF, 0x7FFF})
            for (Action::Kind kind : {Action::Kind::take, Action::Kind::leave, Action::Kind::giveBack})
                if (kind != Action::Kind::giveBack || number <= 0xFF)
                    stream.actions.push_back(Action{kind, 0, {}, number});
        const calls::CallStream back = calls::Decode(calls::Encode(stream));
        EXPECT_EQ(back.magic, word);
        ASSERT_EQ(back.actions.size(), stream.actions.size()) << word;
        for (size_t i = 0; i < stream.actions.size(); ++i) EXPECT_TRUE(back.actions[i] == stream.actions[i]) << word;
    }
}

TEST(CallStream, any_bytes_decode_to_calls_that_fit_their_slots) {
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> bytes(random() % 20000);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        const calls::CallStream stream = calls::Decode(bytes);
        ASSERT_LE(stream.actions.size(), calls::maxActions);
        for (const Action& action : stream.actions) {
            if (action.kind != Action::Kind::call) continue;
            // The slot indexes operationTable on the next line, so a slot out of range must end
            // the test here.
            ASSERT_LT(action.slot, egadrv::operationCount);
            const std::string_view signature = egadrv::operationTable[action.slot].signature;
            // Equal lengths are required before the loop reads pieces by the signature's index.
            ASSERT_EQ(action.pieces.size(), signature.size());
            for (size_t i = 0; i < signature.size(); ++i) {
                EXPECT_EQ(action.pieces[i].letter, signature[i]);
                EXPECT_LE(action.pieces[i].bytes.size(), calls::maxDataBytes);
            }
        }
    }
}

}  // namespace
}  // namespace testing_egadrv
