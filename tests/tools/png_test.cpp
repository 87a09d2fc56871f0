/*
 * Writes pictures with the tool's PNG functions into a temporary folder and reads them back
 * through libpng, so the files are judged by a second decoder and not by the code that made them.
 * ReadPng expands a file to RGB bytes in a Picture, which the tests compare with the EGA colours
 * or the expected size. The aspect tests check first the row mapping alone, then the pixels built
 * from it, then the file.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/egadrv/png.h"
#include "tools/egadrv/temp_directory.h"

namespace {

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

// Width and height are filled in last, so a file that cannot be opened or decoded comes back as 0
// x 0. Callers must check the size before they index rgb.
Picture ReadPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it: three bytes
    // a pixel, whatever the file itself stores.
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return picture;
    picture.width = image.width;
    picture.height = image.height;
    return picture;
}

TEST(Png, writes_the_screen_in_the_default_palette) {
    std::vector<uint8_t> pixels(640 * 200, 0);
    for (int value = 0; value < 16; ++value) pixels[value] = static_cast<uint8_t>(value);  // row 0, x = value
    pixels[199 * 640 + 639] = 14;
    tool::TempDirectory dir("egadrv-test");
    const std::string path = dir / "screen.png";
    tool::WritePng(path, pixels, 640, 200);

    Picture picture = ReadPng(path);
    ASSERT_EQ(picture.width, 640u);
    ASSERT_EQ(picture.height, 200u);
    auto colour = [&](uint32_t x, uint32_t y) {
        // The stride of 640 is fixed here, which is why the size is asserted first.
        const uint8_t* p = &picture.rgb[3 * (y * 640 + x)];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    const int palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                             0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (uint32_t value = 0; value < 16; ++value) EXPECT_EQ(colour(value, 0), palette[value]) << value;
    EXPECT_EQ(colour(639, 199), 0xFFFF55);
    EXPECT_EQ(colour(638, 199), 0x000000);
}

// Each refusal has a single cause: 5 x 3 needs 15 pixels but 16 are given, then the value 16 is
// one past the palette, then with 15 put back only the folder is wrong.
TEST(Png, refuses_bad_pictures_and_unwritable_files) {
    tool::TempDirectory dir("egadrv-test");
    const std::string bad = dir / "bad.png";
    std::vector<uint8_t> pixels(16, 0);
    EXPECT_THROW(tool::WritePng(bad, pixels, 5, 3), std::runtime_error);
    pixels[3] = 16;
    EXPECT_THROW(tool::WritePng(bad, pixels, 4, 4), std::runtime_error);
    pixels[3] = 15;
    EXPECT_THROW(tool::WritePng("/nonexistent-dir/x.png", pixels, 4, 4), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(bad));
}

}  // namespace

namespace {

// Each picture row shows the screen row whose centre is nearest its own: the
// 480 rows run through all 200 in order, each two or three times, five in twelve.
TEST(AspectPng, repeats_each_screen_row_by_the_nearest_row) {
    // 480 rows over 200 make 2.4 each on average: 80 screen rows shown three times and 120 shown
    // twice.
    std::vector<int> repeats(200, 0);
    int previous = 0;
    for (int row = 0; row < tool::aspectHeight; ++row) {
        int source = tool::AspectSourceRow(row);
        ASSERT_GE(source, previous);
        ASSERT_LE(source, previous + 1);
        // The picture row's centre, in screen rows, lies within half a row of the source's centre.
        double centre = (row + 0.5) * 200 / tool::aspectHeight;
        // Picture row 2 has its centre at 2.5 * 200 / 480 = 1.04. Source 1, centred at 1.5, is
        // 0.46 away and passes; source 0 would be 0.54 away and fail.
        EXPECT_LE(std::abs(centre - (source + 0.5)), 0.5) << "row " << row;
        ++repeats[static_cast<size_t>(source)];
        previous = source;
    }
    EXPECT_EQ(tool::AspectSourceRow(0), 0);
    EXPECT_EQ(tool::AspectSourceRow(tool::aspectHeight - 1), 199);
    for (int source = 0; source < 200; ++source) {
        EXPECT_GE(repeats[static_cast<size_t>(source)], 2) << "screen row " << source;
        EXPECT_LE(repeats[static_cast<size_t>(source)], 3) << "screen row " << source;
    }
    // The first twelve picture rows take screen rows 0 0 1 1 1 2 2 3 3 3 4 4.
    const int firstTwelve[] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4};
    for (int row = 0; row < 12; ++row) EXPECT_EQ(tool::AspectSourceRow(row), firstTwelve[row]) << "row " << row;
}

TEST(AspectPng, writes_640_by_480_with_the_rows_of_the_screen) {
    std::vector<uint8_t> screen(640 * 200);
    // Going down one row changes every pixel by +4 or -3 modulo 16, since 640 % 7 is 3, so a
    // picture row taken from a neighbouring screen row cannot compare equal.
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint8_t>((i / 640 + i % 7) % 16);
    std::vector<uint8_t> picture = tool::AspectPixels(screen);
    ASSERT_EQ(picture.size(), 640u * 480u);
    for (int row = 0; row < 480; ++row)
        ASSERT_TRUE(std::equal(picture.begin() + row * 640, picture.begin() + row * 640 + 640,
                               screen.begin() + tool::AspectSourceRow(row) * 640))
            << "row " << row;
    tool::TempDirectory dir("egadrv-test");
    const std::string path = dir / "aspect.png";
    tool::WriteAspectPng(path, screen);
    Picture written = ReadPng(path);
    EXPECT_EQ(written.width, 640u);
    EXPECT_EQ(written.height, 480u);
    EXPECT_THROW(tool::AspectPixels(std::vector<uint8_t>(640 * 199)), std::runtime_error);
}

}  // namespace
