// The library through its public headers alone, as an embedder links it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "egadrv/egadrv.hpp"

namespace {

using Step = std::function<egadrv_status(egadrv_instance*)>;

// Two drawings that set every part of the driver's record differently:
// colour, scale, origin, clip window, drawing mode, pen, saved state, cursor.
const std::vector<Step> first = {
    [](egadrv_instance* d) { return egadrv_OpenGraphics(d, nullptr, 4, nullptr, nullptr); },
    [](egadrv_instance* d) { return egadrv_SetClipWindow(d, 10, 10, 400, 180); },
    [](egadrv_instance* d) { return egadrv_SetColour(d, 4); },
    [](egadrv_instance* d) { return egadrv_FillRect(d, 0, 0, 300, 150); },
    [](egadrv_instance* d) { return egadrv_SetScale(d, 2); },
    [](egadrv_instance* d) { return egadrv_SetOrigin(d, 40, 20); },
    [](egadrv_instance* d) { return egadrv_SetXorMode(d); },
    [](egadrv_instance* d) { return egadrv_MoveTo(d, 30, 30); },
    [](egadrv_instance* d) { return egadrv_DrawLineRel(d, 200, 150); },
    [](egadrv_instance* d) { return egadrv_SaveState(d); },
    [](egadrv_instance* d) { return egadrv_SetColour(d, 11); },
    [](egadrv_instance* d) { return egadrv_DrawOvalRel(d, 0, 0, 40, 30, 1); },
    [](egadrv_instance* d) { return egadrv_RestoreState(d); },
    [](egadrv_instance* d) { return egadrv_DrawTextRel(d, "first", 10, 10); },
    [](egadrv_instance* d) { return egadrv_DrawWideLineRel(d, -100, 20, 5, 1); },
};

// Has to stay as long as `first`, 15 steps each: the alternating test takes its index from
// first.size() alone. With one step fewer, steps.at(k) throws; with one more, Alone draws a step
// that the alternating loop leaves out.
const std::vector<Step> second = {
    [](egadrv_instance* d) { return egadrv_OpenGraphics(d, nullptr, 1, nullptr, nullptr); },
    [](egadrv_instance* d) { return egadrv_SetClipWindow(d, 0, 0, 639, 199); },
    [](egadrv_instance* d) { return egadrv_SetColour(d, 10); },
    [](egadrv_instance* d) { return egadrv_SetOrMode(d); },
    [](egadrv_instance* d) { return egadrv_DrawOval(d, 500, 100, 90, 60, 0); },
    [](egadrv_instance* d) { return egadrv_MoveTo(d, 600, 10); },
    [](egadrv_instance* d) { return egadrv_DrawDashedLineRel(d, -500, 170); },
    [](egadrv_instance* d) { return egadrv_SetColour(d, 6); },
    [](egadrv_instance* d) { return egadrv_DrawStrokeText(d, "second", 200, 100, 2); },
    [](egadrv_instance* d) { return egadrv_SetCursorStyle(d, 1, 12); },
    [](egadrv_instance* d) { return egadrv_PlaceCursor(d, 1, 320, 60); },
    [](egadrv_instance* d) { return egadrv_DrawWideLineRel(d, 40, -30, 9, 2); },
    [](egadrv_instance* d) { return egadrv_InvertRect(d, 100, 20, 180, 90); },
    [](egadrv_instance* d) { return egadrv_DrawGrid(d, 25); },
    [](egadrv_instance* d) { return egadrv_DrawBoldLine(d, 0, 199, 639, 0); },
};

void Open(egadrv::Instance& instance) { instance.Load(); }

// Runs a single step, so that a caller can switch instances between two calls of one drawing. An
// index past the end throws std::out_of_range from at() instead of reading beyond the vector.
void Draw(egadrv::Instance& instance, const std::vector<Step>& steps, size_t k) {
    instance.Check(steps.at(k)(instance.get()));
}

// The steps, `rounds` times over, on a fresh instance.
std::vector<uint8_t> Alone(const std::vector<Step>& steps, int rounds = 1) {
    egadrv::Instance instance;
    Open(instance);
    // The load happens once. Later rounds start from the state and screen the round before left,
    // and begin again at the first step, egadrv_OpenGraphics.
    for (int round = 0; round < rounds; ++round)
        for (size_t k = 0; k < steps.size(); ++k) Draw(instance, steps, k);
    return instance.Indexes();
}

// Gives each instance one call in turn. State shared between the two would carry from a call on
// one into the next call on the other, and that picture would part from the one Alone drew.
TEST(Instances, alternating_call_by_call_draw_what_each_draws_alone) {
    const std::vector<uint8_t> firstAlone = Alone(first), secondAlone = Alone(second);
    // If both drawings gave the same picture, a mix-up between the instances could not show in the
    // comparisons below.
    ASSERT_NE(firstAlone, secondAlone);
    egadrv::Instance a, b;
    Open(a);
    Open(b);
    for (size_t k = 0; k < first.size(); ++k) {
        Draw(a, first, k);
        Draw(b, second, k);
    }
    EXPECT_EQ(a.Indexes(), firstAlone);
    EXPECT_EQ(b.Indexes(), secondAlone);
}

TEST(Instances, on_two_threads_at_once_draw_what_each_draws_alone) {
    constexpr int rounds = 300;
    // Drawn one after the other before a thread starts, so the baselines involve no concurrency.
    // They take the same number of rounds as the threads, because a round's picture may depend on
    // what earlier rounds left.
    const std::vector<uint8_t> firstAlone = Alone(first, rounds), secondAlone = Alone(second, rounds);
    // Each thread writes its own element, and the test reads them only after both joins, so no
    // lock is needed.
    std::vector<uint8_t> got[2];
    // An exception that leaves a thread's function ends the whole process through std::terminate.
    // Caught here it is a test failure instead, and `out` stays empty, so the comparison after the
    // joins fails too.
    auto draw = [&](const std::vector<Step>& steps, std::vector<uint8_t>& out) {
        try {
            out = Alone(steps, rounds);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    };
    // std::thread copies its arguments. std::ref makes `out` the test's own vector, and std::cref
    // spares a copy of the steps.
    std::thread one(draw, std::cref(first), std::ref(got[0]));
    std::thread two(draw, std::cref(second), std::ref(got[1]));
    one.join();
    two.join();
    EXPECT_EQ(got[0], firstAlone);
    EXPECT_EQ(got[1], secondAlone);
}

// The words of a call by slot, with its string and output window in host
// memory the caller made, reach the driver as the typed functions' pieces do.
TEST(CApi, a_call_by_words_does_what_the_typed_function_does) {
    // Draws the same text by either route and returns the screen, so the two routes can be
    // compared pixel by pixel. The checks inside are EXPECT, since ASSERT needs a function that
    // returns void.
    auto drawn = [](bool byWords) {
        egadrv::Instance instance;
        instance.Load();
        egadrv_instance* d = instance.get();
        // Starts at a value other than the expected 0, so the check below passes only if the
        // status was really written.
        uint8_t status = 0xAA;
        if (byWords) {
            egadrv_far segment, statusAt;
            // Two bytes for the segment, which is a word, and one for the status. Both windows
            // must exist before the call, because their addresses are among its words.
            instance.Check(egadrv_host_output(d, 2, &segment));
            instance.Check(egadrv_host_output(d, 1, &statusAt));
            // A far pointer takes two words, segment first and then offset. The two outputs and
            // the 1 between them make five words.
            const uint16_t open[] = {segment.segment, segment.offset, 1, statusAt.segment, statusAt.offset};
            egadrv_result result{};
            instance.Check(egadrv_call(d, egadrv_slot_by_name("OpenGraphics"), open, 5, &result));
            // By words, the driver writes the status into the host's memory, so it has to be
            // fetched from there. The typed function fills `status` directly.
            instance.Check(egadrv_host_read(d, statusAt, &status, 1));
            // Five words of two bytes each.
            EXPECT_EQ(result.bytes_removed, 10);
        } else {
            instance.Check(egadrv_OpenGraphics(d, nullptr, 1, &status, nullptr));
        }
        EXPECT_EQ(status, 0);
        instance.Check(egadrv_SetClipWindow(d, 0, 0, 639, 199));
        if (byWords) {
            // A length byte of 5, then the five characters: 6 bytes are placed, without the
            // terminating NUL. The escape ends after 05 because `w` is not a hexadecimal digit.
            // The typed function takes the plain C string.
            const char text[] = "\x05words";
            egadrv_far at;
            instance.Check(egadrv_host_place(d, text, 6, &at));
            const uint16_t words[] = {at.segment, at.offset, 100, 50};
            instance.Check(egadrv_call(d, egadrv_slot_by_name("DrawText"), words, 4, nullptr));
        } else {
            instance.Check(egadrv_DrawText(d, "words", 100, 50));
        }
        return instance.Indexes();
    };
    // Two blank screens would also be equal, so the typed picture must first show some pixels of
    // colour 15. No step sets a colour, so that is the one in force after the open.
    const std::vector<uint8_t> typed = drawn(false);
    EXPECT_NE(std::count(typed.begin(), typed.end(), 15), 0) << "the string is drawn";
    EXPECT_EQ(drawn(true), typed);
}

// A fault of the caller's gets its status and a detail that says what, and
// leaves the instance usable.
TEST(CApi, faults_get_their_status_and_detail) {
    // `detail` need only occur somewhere in the instance's error text. The first case also passes
    // a NULL output, and the missing load is the fault that must be reported.
    struct Case {
        const char* what;
        bool load;
        std::function<egadrv_status(egadrv_instance*)> call;
        egadrv_status status;
        const char* detail;
    };
    // 20,000 points make the 80,000 bytes named in the expected detail, more than a 64 KB segment
    // holds. Being static, both arrays can be used by the lambdas that capture nothing.
    static const egadrv_point manyPoints[20000] = {};
    static uint8_t small[100];
    // A local array, so the lambdas that pass it capture by reference. They run only in the loop
    // below, while it still exists.
    const uint16_t lineWords[] = {1, 2, 3, 4};
    const Case cases[] = {
        {"an operation before the load", false, [](egadrv_instance* d) { return egadrv_GetColour(d, nullptr); },
         EGADRV_ERROR_NOT_LOADED, "no load"},
        {"a slot past the table", true,
         [&](egadrv_instance* d) { return egadrv_call(d, 52, lineWords, 4, nullptr); }, EGADRV_ERROR_SLOT, "0 to 51"},
        {"too few words", true, [&](egadrv_instance* d) { return egadrv_call(d, 28, lineWords, 3, nullptr); },
         EGADRV_ERROR_WORDS, "DrawLine takes 4 words, not 3"},
        {"points beyond the host's data area", true,
         [](egadrv_instance* d) { return egadrv_DrawDots(d, 20000, manyPoints); }, EGADRV_ERROR_HOST_MEMORY,
         "host data area full: 80000 bytes"},
        {"a bitmap beyond it", true,
         [](egadrv_instance* d) {
             // 0xE000 is 57,344 bytes: the count still fits in 16 bits, but the host's data area
             // has no room for it.
             static const std::vector<uint8_t> bitmap(0xE000);
             return egadrv_DrawBitmap(d, bitmap.data(), bitmap.size(), 1, 8, 0, 0, 63, 0, 0);
         },
         EGADRV_ERROR_HOST_MEMORY, "host data area full"},
        {"host memory beyond it", true,
         [](egadrv_instance* d) {
             egadrv_far at;
             return egadrv_host_output(d, 0xE000, &at);
         },
         EGADRV_ERROR_HOST_MEMORY, "host data area full"},
        {"outputs where the host made none", true,
         [](egadrv_instance* d) {
             // Two far pointers, 0000:0400 and 0000:0402, that did not come from
             // egadrv_host_output, around the plain word 1.
             const uint16_t words[] = {0x0000, 0x0400, 1, 0x0000, 0x0402};
             return egadrv_call(d, 0, words, 5, nullptr);
         },
         EGADRV_ERROR_GUARD, "guard: "},
        {"a NULL string", true, [](egadrv_instance* d) { return egadrv_DrawText(d, nullptr, 0, 0); },
         EGADRV_ERROR_ARGUMENT, "NULL"},
        {"a screen buffer too small", true,
         [](egadrv_instance* d) { return egadrv_screen_indexes(d, small, sizeof small); }, EGADRV_ERROR_ARGUMENT, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh instance for each case, so that a fault cannot hide or cause the next one.
        egadrv::Instance instance;
        if (c.load) instance.Load();
        EXPECT_EQ(c.call(instance.get()), c.status);
        EXPECT_NE(std::string(egadrv_error_detail(instance.get())).find(c.detail), std::string::npos)
            << egadrv_error_detail(instance.get());
        // The case that skipped the load gets it now. Without it, the query below would repeat
        // that case's own fault.
        if (!c.load) instance.Load();
        uint8_t colour = 0;
        EXPECT_EQ(egadrv_GetColour(instance.get(), &colour), EGADRV_OK) << "usable after it";
    }
}

TEST(CApi, a_script_error_gives_its_line_and_column) {
    struct Case {
        const char* text;
        int line;
        int column;
        const char* message;
    };
    const Case cases[] = {
        {"OpenGraphics 1\nDrawLine 1 2 3\n", 2, 1, "DrawLine"},
        {"OpenGraphics 1\nSetColour 3\n\nDrawLin 1 2 3 4\n", 4, 1, "DrawLine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        egadrv_script* script = nullptr;
        egadrv_script_error error{};
        EXPECT_EQ(egadrv_script_parse(c.text, std::strlen(c.text), "bad.calls", &script, &error), EGADRV_ERROR_SCRIPT);
        // A failed parse hands out no script, so there is nothing to free.
        EXPECT_EQ(script, nullptr);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_NE(std::string(error.message).find(c.message), std::string::npos) << error.message;
    }
}

TEST(CApi, a_script_runs_with_its_lines_and_a_failed_expectation_is_its_status) {
    egadrv::Instance instance;
    // SetColour adds no line to the output. The open and the two queries add one each, in script
    // order.
    EXPECT_EQ(instance.RunScript("OpenGraphics 1\nGetScale\nSetColour 7\nGetColour\n"),
              "OpenGraphics segment=0x9BFF status=0\nGetScale 1\nGetColour 7\n");
    // Pixel 0,0 does not have colour 3 after the open, so the expectation fails and RunScript must
    // throw. Reaching the line after it is itself a failure.
    try {
        instance.RunScript("OpenGraphics 1\nexpect pixel 0 0 3\n");
        ADD_FAILURE() << "no error";
    } catch (const egadrv::Error& e) {
        EXPECT_EQ(e.status, EGADRV_ERROR_EXPECT);
    }
}

TEST(CApi, a_script_tells_the_line_and_slot_of_each_statement) {
    const char text[] = "# a comment\nload 0xA55B\n\nOpenGraphics 1\nexpect pixel 0 0 0\n  GetColour\n";
    egadrv_script* script = nullptr;
    // The length leaves out the terminating NUL. The script's name and the error output may both
    // be NULL.
    ASSERT_EQ(egadrv_script_parse(text, sizeof text - 1, nullptr, &script, nullptr), EGADRV_OK);
    struct Place {
        int line;
        int slot;
    };
    // Slot -1 marks a statement that is not a driver call, here `load` and `expect`.
    const Place expected[] = {{2, -1}, {4, egadrv_slot_by_name("OpenGraphics")}, {5, -1},
                              {6, egadrv_slot_by_name("GetColour")}};
    ASSERT_EQ(egadrv_script_statement_count(script), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        int line = 0, slot = 0;
        ASSERT_EQ(egadrv_script_statement(script, i, &line, &slot), EGADRV_OK);
        EXPECT_EQ(line, expected[i].line) << i;
        EXPECT_EQ(slot, expected[i].slot) << i;
    }
    int line = 0, slot = 0;
    // The index one past the last statement is refused.
    EXPECT_EQ(egadrv_script_statement(script, std::size(expected), &line, &slot), EGADRV_ERROR_ARGUMENT);
    egadrv_script_free(script);
}

TEST(CApi, the_bus_counters_grow_with_a_fill_and_not_with_a_query) {
    egadrv::Instance instance;
    // The clip window is opened to the whole screen, so the fill further down is not cut short.
    instance.RunScript("OpenGraphics 1\nSetClipWindow 0 0 639 199\n");
    egadrv_bus_counters before{}, queried{}, filled{};
    ASSERT_EQ(egadrv_bus_counters_read(instance.get(), &before), EGADRV_OK);
    uint8_t colour = 0;
    ASSERT_EQ(egadrv_GetColour(instance.get(), &colour), EGADRV_OK);
    ASSERT_EQ(egadrv_bus_counters_read(instance.get(), &queried), EGADRV_OK);
    // Compares the whole structure, so a query that moves even one counter fails.
    EXPECT_EQ(std::memcmp(&before, &queried, sizeof before), 0);
    ASSERT_EQ(egadrv_FillRect(instance.get(), 0, 0, 639, 199), EGADRV_OK);
    ASSERT_EQ(egadrv_bus_counters_read(instance.get(), &filled), EGADRV_OK);
    // A full-screen fill writes each of the screen's 16,000 bytes at least once.
    EXPECT_GE(filled.video_writes - queried.video_writes, 16000u);
    EXPECT_EQ(egadrv_bus_counters_read(instance.get(), nullptr), EGADRV_ERROR_ARGUMENT);
}

TEST(CApi, every_status_has_its_own_sentence) {
    std::vector<std::string> seen;
    // Relies on the status values running without a gap from EGADRV_OK to EGADRV_ERROR_BINDING. A
    // status added after that one is not covered until the bound moves.
    for (int k = EGADRV_OK; k <= EGADRV_ERROR_BINDING; ++k) {
        const std::string text = egadrv_strerror(static_cast<egadrv_status>(k));
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << text;
        seen.push_back(text);
    }
    EXPECT_STREQ(egadrv_strerror(static_cast<egadrv_status>(99)), "an unknown status");
    // The version the linked library reports must be the one its header declares.
    EXPECT_STREQ(egadrv_version(), EGADRV_VERSION);
}

// The screen's three forms of one picture: the top 100 rows light blue (9),
// and row 199's pixels 3 to 5 magenta (5) over black.
TEST(Screen, planes_indexes_and_rgba_hold_one_picture) {
    egadrv::Instance instance;
    instance.Load();
    egadrv_instance* d = instance.get();
    instance.Check(egadrv_OpenGraphics(d, nullptr, 1, nullptr, nullptr));
    instance.Check(egadrv_SetClipWindow(d, 0, 0, 639, 199));
    instance.Check(egadrv_SetColour(d, 9));
    instance.Check(egadrv_FillRect(d, 0, 0, 639, 99));
    instance.Check(egadrv_SetColour(d, 5));
    instance.Check(egadrv_FillRect(d, 3, 199, 5, 199));

    // The expected picture as a function: 50 rows down gives 9, pixel 4 of row 199 gives 5, and
    // pixel 6 of that row gives 0.
    auto colourAt = [](int x, int y) { return y < 100 ? 9 : y == 199 && x >= 3 && x <= 5 ? 5 : 0; };
    const std::vector<uint8_t> indexes = instance.Indexes();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(indexes[y * 640 + x], colourAt(x, y)) << x << "," << y;

    const std::vector<uint8_t> planes = instance.Planes();
    // The planes follow one another, each with 200 rows of 80 bytes, eight pixels to a byte.
    ASSERT_EQ(planes.size(), 4u * 16000);
    for (int plane = 0; plane < 4; ++plane) {
        SCOPED_TRACE(plane);
        const uint8_t* p = planes.data() + plane * 16000;
        // A plane holds one bit of the colour. 9 is 1001 in binary, so planes 0 and 3 are filled,
        // and planes 1 and 2 are empty here.
        EXPECT_EQ(p[0], (9 >> plane & 1) ? 0xFF : 0x00);
        // The last byte of row 99, the lower right corner of the blue area.
        EXPECT_EQ(p[99 * 80 + 79], (9 >> plane & 1) ? 0xFF : 0x00);
        // 5 is 0101 in binary, so planes 0 and 2 hold the short line. Pixels 3 to 5 are bits 4 to
        // 2: 0x10 + 0x08 + 0x04 = 0x1C.
        EXPECT_EQ(p[199 * 80], (5 >> plane & 1) ? 0x1C : 0x00) << "bit 7 the leftmost pixel";
    }

    const uint8_t lightBlue[] = {0x55, 0x55, 0xFF, 0xFF}, magenta[] = {0xAA, 0x00, 0xAA, 0xFF},
                  black[] = {0, 0, 0, 0xFF};
    const std::vector<uint8_t> rgba = instance.Rgba();
    EXPECT_EQ(std::memcmp(&rgba[0], lightBlue, 4), 0);
    EXPECT_EQ(std::memcmp(&rgba[(199 * 640 + 4) * 4], magenta, 4), 0);
    // Pixel 6 is the first one right of the magenta line.
    EXPECT_EQ(std::memcmp(&rgba[(199 * 640 + 6) * 4], black, 4), 0);

    // On a 4:3 monitor the top half of the screen is the top half of the picture.
    const std::vector<uint8_t> aspect = instance.Rgba(true);
    ASSERT_EQ(aspect.size(), 4u * 640 * 480);
    // 200 rows become 480, 2.4 for each, so the edge at row 100 falls at 240. Only the first pixel
    // of a row is compared, and the magenta line starts at pixel 3, so the lower half reads black
    // there.
    for (int row = 0; row < 480; ++row)
        ASSERT_EQ(std::memcmp(&aspect[row * 640 * 4], row < 240 ? lightBlue : black, 4), 0) << "row " << row;
    EXPECT_EQ(std::memcmp(&aspect[(479 * 640 + 4) * 4], magenta, 4), 0);
}

}  // namespace
