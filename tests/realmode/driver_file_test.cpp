// egadrv.drv as built: its fixed head, and the errors a malformed copy gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>

#include "driver/frame/notice.h"
#include "host/host.h"
#include "mz/mz_file.h"
#include "tests/fixture.h"

namespace {

// Checks the built driver file byte by byte, then damages copies of it to see each one refused.
// The layout test reads the file through mz::ReadFile and compares the image with fixed offsets.
// The malformed cases start from the raw bytes, spoil one thing, write the result to a temporary
// file and pass its path to host::MakeRealModeBinding, whose error must name that path and the
// offending byte. Tests that need the built file skip themselves when the real-mode driver is not
// built; the missing-file and endless-file tests run regardless.
std::vector<uint8_t> BuiltFile() {
    std::ifstream in(host::DefaultDriverFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites two existing bytes, low byte first as the file stores its words. It neither grows the
// vector nor checks the range, so at + 1 must lie inside it.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

TEST(DriverFile, image_head_is_laid_out) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    mz::DriverFile file = mz::ReadFile(host::DefaultDriverFile());
    const std::vector<uint8_t>& image = file.image;
    // 0x00: E9 rel16 to 0xDB.
    EXPECT_EQ(image[0], 0xE9);
    // A near jump counts from the end of its own three bytes, so a stored displacement of 0xD8
    // lands on 0xDB.
    EXPECT_EQ(3 + file.Word(1), 0xDB);
    // 0x03: far pointer to the description, its segment word relocated.
    ASSERT_EQ(file.relocations.size(), 1u);
    EXPECT_EQ(file.relocations[0].at(), 5u);
    // The word holds zero in the file, so relocation leaves exactly the load segment there.
    EXPECT_EQ(file.Word(5), 0);
    EXPECT_EQ(file.description(), egadrv::description);
    // 0x07: the driver's notice, byte for byte.
    EXPECT_EQ(std::string(image.begin() + 7, image.begin() + 0x57), std::string(egadrv::notice.text, 80));
    // 0x57: the far returns.
    // clang-format off
    const std::vector<uint8_t> stubs = {
        0xCB,
        0xCA, 2, 0,  0xCA, 4, 0,  0xCA, 6, 0,  0xCA, 8, 0,  0xCA, 10, 0,
        0xCA, 12, 0, 0xCA, 14, 0, 0xCA, 16, 0, 0xCA, 18, 0,
    };
    // clang-format on
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 0x57, image.begin() + 0x73), stubs);
    // 0x73: 52 distinct entries in the code behind the load routine.
    std::set<uint16_t> entries;
    // The 52 words fill 0x73 to 0xDA, so the table ends right where the load routine begins.
    for (unsigned slot = 0; slot < 52; ++slot) {
        uint16_t entry = file.slotEntry(slot);
        // Strictly greater: no slot may lead to the load entry itself.
        EXPECT_GT(entry, 0xDB);
        EXPECT_LT(entry, image.size());
        entries.insert(entry);
    }
    // The set drops duplicates, so a full count shows that no two slots share an entry.
    EXPECT_EQ(entries.size(), 52u);
    // The header: CS:IP 0000:0000, the stack inside the memory need.
    EXPECT_EQ(file.cs, 0);
    EXPECT_EQ(file.ip, 0);
    EXPECT_EQ(file.ss, 0);
    // SS equals the image's segment, so SP must start above the image or pushes would run into it;
    // the need is in paragraphs, hence the 16 below.
    EXPECT_GT(file.sp, image.size());
    EXPECT_LE(file.sp, file.memoryNeed() * 16u);
    EXPECT_LE(image.size(), 32u * 1024);
}

TEST(DriverFile, malformed_files_are_refused_with_the_offset) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    const std::vector<uint8_t> good = BuiltFile();
    // The cases index the bytes unchecked, up to 0x2DA for the last table slot, so a shorter file
    // must stop the test here.
    ASSERT_GT(good.size(), 0x200u + 0xDB);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "byte 0x0: the file has 0 bytes"},
        {"truncated", [](auto& b) { b.resize(b.size() - 1); }, "byte 0x4: the header describes"},
        {"bad signature", [](auto& b) { b[1] = 'Y'; }, "byte 0x0: no 'MZ' signature"},
        {"header size", [](auto& b) { PutWord(b, 8, 2); }, "byte 0x8: header of 2 paragraphs"},
        {"relocation table outside the header", [](auto& b) { PutWord(b, 0x18, 0x1FE); },
         "byte 0x18: the relocation table"},
        {"relocation outside the image", [](auto& b) { PutWord(b, 0x1E, 0x0FFF); },
         "byte 0x1C: relocation 0 points outside the image"},
        {"image shorter than its head",
         [](auto& b) {
             // Keeps the header consistent with the cut: two 512-byte pages with 0x80 bytes used
             // in the last make 0x280 bytes, which is the new size. Otherwise the length check
             // would refuse the file before the image is looked at.
             b.resize(0x200 + 0x80);
             PutWord(b, 2, 0x80);
             PutWord(b, 4, 2);
         },
         "byte 0x200: the image has 128 bytes"},
        {"jump elsewhere", [](auto& b) { PutWord(b, 0x201, 0x00D0); }, "byte 0x201: the jump goes to 0xD3"},
        {"notice without '$'", [](auto& b) { b[0x200 + 0x56] = '.'; }, "byte 0x254: the notice does not end"},
        {"bad return stub", [](auto& b) { b[0x200 + 0x58] = 0xC3; }, "byte 0x258: the far-return stubs"},
        {"table entry outside", [](auto& b) { PutWord(b, 0x200 + 0x73 + 2 * 51, 0xFFF0); },
         "byte 0x2D9: OperationTable slot 51 points at 0xFFF0"},
        {"table entry in the head", [](auto& b) { PutWord(b, 0x200 + 0x73, 0x0010); },
         "byte 0x273: OperationTable slot 0 points at 0x10"},
        {"memory need past a word", [](auto& b) { PutWord(b, 0x0A, 0xFFFF); }, "byte 0xA: the image's 0x"},
        {"longer than any driver file", [](auto& b) { b.resize(0x101F1); },
         "byte 0x101F0: the file is longer than a driver file can be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        std::string path = ::testing::TempDir() + "spoilt.drv";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the binding opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        try {
            host::MakeRealModeBinding(path);
            // Does not leave the test, so the copy is still removed and the remaining cases still
            // run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path + ": " + c.message), std::string::npos) << e.what();
        }
        std::remove(path.c_str());
    }
}

TEST(DriverFile, a_missing_file_is_named) {
    EXPECT_THROW(host::MakeRealModeBinding("/nonexistent/egadrv.drv"), std::runtime_error);
}

// A device without an end is read only as far as the longest file and refused.
TEST(DriverFile, a_file_without_an_end_is_refused_unread) {
    try {
        // Zeros have no 'MZ' signature either, so the expected message also shows that the length
        // is judged first.
        mz::ReadFile("/dev/zero");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/dev/zero: byte 0x101F0: the file is longer"), std::string::npos)
            << e.what();
    }
}

}  // namespace
