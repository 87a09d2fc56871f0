// The fixture every behaviour test uses: a fresh machine with the driver loaded,
// on each target in turn, and a guard that must stay silent.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "host/host.h"

namespace testing_egadrv {

std::vector<host::Target> Targets();

// A failure for each record the guard kept, and one for those it only counted.
void ExpectNoGuardRecords(const pc::Guard& guard);

// A build without the 16-bit toolchain makes no egadrv.drv and no DOS programs:
// what runs them skips there, for this reason.
constexpr const char* notBuilt = "egadrv.drv is not built here (no 16-bit toolchain)";
inline bool Built(host::Target target) { return target == host::Target::native || host::RealModeBuilt(); }

class DriverTest : public ::testing::TestWithParam<host::Target> {
protected:
    void SetUp() override;
    void TearDown() override;

    pc::Machine& machine() { return host->machine(); }
    pc::Ega& ega() { return host->machine().ega; }

    host::CallResult Call(std::string_view name, std::initializer_list<uint16_t> words = {}) {
        return host->Call(name, words);
    }
    // A call by name with plain int arguments, each passed as one word.
    void Op(const char* name, std::initializer_list<int> words) {
        std::vector<uint16_t> w;
        for (int v : words) w.push_back(static_cast<uint16_t>(v));
        host->Call(static_cast<uint8_t>(host::SlotByName(name)), w);
    }
    void ClearScreen() {
        for (auto& plane : ega().planes) plane.fill(0);
    }
    // OpenGraphics with host output words; returns the status byte.
    uint8_t Open(uint16_t maxScale = 1, uint16_t* segment = nullptr);
    uint8_t Allocate(uint16_t maxScale, uint16_t* segment = nullptr);
    void Window(int16_t left, int16_t top, int16_t right, int16_t bottom);
    // The clip window, origin and scale a drawing is seen through.
    struct View {
        int left, top, right, bottom, originX, originY, scale;
    };
    void SetView(const View& v);
    // Whether the pen is at (x, y): seen at scale 1 through a window that puts
    // (x, y) on device (10, 10), a zero-length line there lights just that pixel.
    // Clears the screen and leaves that view.
    bool PenAt(int x, int y);

    uint8_t Pixel(int x, int y) { return ega().Pixel(x, y); }
    // Pixels of value != 0, as "x,y" strings in row order, within a box.
    std::vector<std::string> Lit(int x1, int y1, int x2, int y2);
    int CountLit();

    std::unique_ptr<host::Host> host;
};

std::string TargetParamName(const ::testing::TestParamInfo<host::Target>& info);

}  // namespace testing_egadrv

#define EGADRV_TARGETS(Suite) \
    INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::ValuesIn(testing_egadrv::Targets()), testing_egadrv::TargetParamName)
