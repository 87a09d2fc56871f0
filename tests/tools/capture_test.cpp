// The hardcopy path of `egadrv run --capture`: the last CaptureScanlines image
// as the call left it, written as a 1-bit PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/script/runner.h"
#include "host/script/script.h"
#include "tools/egadrv/png.h"
#include "tools/egadrv/temp_directory.h"

namespace {

// Follows a hardcopy from script to picture file in two halves. Captured runs a script on the
// native target and returns the image the runner kept, which the first test compares bit by bit.
// The second test feeds hand-made bits to the PNG writer and reads the file back, first as raw
// header bytes and then through libpng.
script::CaptureImage Captured(const std::string& text) {
    script::Script script = script::ParseScript(text, "t.calls");
    host::Host host(host::Target::native);
    std::ostringstream out, err;
    script::CaptureImage capture;
    EXPECT_EQ(script::RunScript(script, host, out, err, &capture), script::exitOk) << err.str();
    return capture;
}

TEST(Capture, keeps_the_last_image_as_its_call_left_it) {
    script::CaptureImage capture = Captured(
        "OpenGraphics 1\nSetClipWindow 0 0 639 199\n"
        "CaptureScanlines 0 3\n"
        "FillRect 8 11 23 11\nSetColour 7\nFillRect 0 12 0 12\n"
        "CaptureScanlines 10 4\n"
        // A turned bitmap and a second capture's rows overwrite the ScratchBuffer.
        "MoveTo 0 0\nDrawBitmap [0xFF 0xFF] 16 1 300 100 15 0 1\n");
    ASSERT_EQ(capture.width, 640);
    ASSERT_EQ(capture.rows, 4);
    // Each row is 640 / 8 = 80 bytes with the leftmost pixel in the top bit. The first row is
    // scanline 10, so scanline 11 starts at byte 80.
    std::vector<uint8_t> expected(4 * 80, 0);
    expected[80 + 1] = expected[80 + 2] = 0xFF;  // row 11, columns 8..23
    expected[160] = 0x80;                        // row 12, column 0 in plane 3 alone
    EXPECT_EQ(capture.bits, expected);

    EXPECT_EQ(Captured("OpenGraphics 1\nCaptureScanlines 0 300\n").rows, 204);  // what the buffer holds
    EXPECT_EQ(Captured("OpenGraphics 1\n").rows, 0);
    // Without its buffers the capture yields no rows, yet the script still has to end with exitOk.
    EXPECT_EQ(Captured("OpenGraphics 1\nReleaseBuffers\nCaptureScanlines 0 10\n").rows, 0);
}

TEST(Capture, png_is_one_bit_black_on_white) {
    std::vector<uint8_t> bits(16 * 3, 0);
    // 128 pixels take 16 bytes a row: 0x81 inks columns 0 and 7 of row 0, and the 0x01 below inks
    // column 127 of row 1.
    bits[0] = 0x81;
    bits[16 + 15] = 0x01;
    tool::TempDirectory dir("egadrv-test");
    const std::string path = dir / "capture.png";
    tool::WriteOneBitPng(path, bits, 128, 3);

    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file[24], 1);  // IHDR bit depth
    EXPECT_EQ(file[25], 3);  // palette colour

    png_image image;
    // libpng's simplified API needs the structure zeroed and its version set before reading
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Must precede PNG_IMAGE_SIZE, which depends on the format; it makes libpng expand the palette
    // to one grey byte per pixel.
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr));
    ASSERT_EQ(image.width, 128u);
    ASSERT_EQ(image.height, 3u);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 128; ++x) {
            bool ink = (x == 0 || x == 7) && y == 0 ? true : x == 127 && y == 1;
            ASSERT_EQ(grey[y * 128 + x], ink ? 0 : 255) << x << "," << y;
        }
    // The 48 bytes do not fit this size: 100 pixels need 13 bytes a row, 39 in all.
    EXPECT_THROW(tool::WriteOneBitPng(path, bits, 100, 3), std::runtime_error);
}

}  // namespace
