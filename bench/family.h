// Drawing families measured side by side: the same picture drawn through the
// driver (native, called through the host harness as a drawing program calls
// it) and with cairo (bench/cairo_draw.h), in the same run. `make bench` ends
// with one table of the ratios.
//
// A family is one row of the table in families.cpp: its name, the drawing mode,
// the floor it is held against (a full-screen fill against a memset of the
// planes), a function drawing the picture through the driver and one drawing it
// with cairo. Both get a fresh screen in colour 15 with the window covering it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bench/cairo_draw.h"
#include "host/host.h"

namespace bench {

// The native driver with graphics open at scale 1, its clip window the screen.
class DriverScreen {
  public:
    DriverScreen();
    void Call(uint8_t slot, std::initializer_list<uint16_t> words) { host_->Call(slot, words); }
    static uint8_t Slot(std::string_view name);
    host::Host& host() { return *host_; }

  private:
    std::unique_ptr<host::Host> host_;
};

enum class Floor : uint8_t { none, memset, memcpy };

struct Family {
    const char* name;
    bool xorMode;  // SetXorMode, and DIFFERENCE for cairo
    Floor floor;
    void (*driver)(DriverScreen&);
    void (*cairo)(CairoScreen&);
};

std::span<const Family> Families();

// Registers "NAME/egadrv" and "NAME/cairo" for every family.
void RegisterFamilies();

// Prints the table from the times the run measured: seconds per iteration by
// benchmark name.
void PrintRatioTable(const std::map<std::string, double>& secondsByName);

}  // namespace bench
