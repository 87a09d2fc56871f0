#include "tools/egadrv/png.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <stdexcept>

#include "tools/egadrv/output.h"

namespace tool {

namespace {

// libpng's simplified interface: an 8-bit index per pixel and an RGB colour
// map; it writes the smallest bit depth the map's size allows. The file is
// made in memory and written whole: libpng's own file writer removes the path
// when a write fails, whatever was there.
void WriteIndexed(const std::string& path, std::span<const uint8_t> pixels, int width, int height,
                  std::span<const Rgb> palette) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        throw std::runtime_error(path + ": picture size does not match its pixels");
    if (std::ranges::max(pixels) >= palette.size())
        throw std::runtime_error(path + ": pixel value above " + std::to_string(palette.size() - 1));
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    // No filters and a low zlib level: a screen of a few colours in runs
    // packs nearly as small, in a fraction of the time.
    image.flags = PNG_IMAGE_FLAG_FAST;
    static_assert(sizeof(Rgb) == 3);
    std::vector<uint8_t> file(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = file.size();
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), width, palette.data())) {
        std::string message = path + ": " + image.message;
        png_image_free(&image);
        throw std::runtime_error(message);
    }
    file.resize(size);
    WriteOutput(path, file);
}

constexpr std::array<Rgb, 2> paper = {{{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}}};

}  // namespace

void WritePng(const std::string& path, std::span<const uint8_t> pixels, int width, int height) {
    WriteIndexed(path, pixels, width, height, defaultPalette);
}

void WriteOneBitPng(const std::string& path, std::span<const uint8_t> bits, int width, int height) {
    if (width <= 0 || width % 8 != 0 || height <= 0 || bits.size() != static_cast<size_t>(width / 8) * height)
        throw std::runtime_error(path + ": image size does not match its bytes");
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    // The highest bit goes out first, as the leftmost pixel: 0x81 becomes 1,0,0,0,0,0,0,1.
    for (uint8_t byte : bits)
        for (int k = 7; k >= 0; --k) pixels.push_back(static_cast<uint8_t>(byte >> k & 1));
    WriteIndexed(path, pixels, width, height, paper);
}

void WriteAspectPng(const std::string& path, std::span<const uint8_t> screen) {
    WritePng(path, AspectPixels(screen), 640, aspectHeight);
}

}  // namespace tool
