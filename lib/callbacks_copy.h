// The driver's second copy, over the embedder's callbacks. It is compiled with
// its namespaces renamed (driver/CMakeLists.txt), so this header names none of
// the driver's types: the rest of the library reaches the copy through these
// functions alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "egadrv/egadrv.h"

namespace lib::copy {

// The embedder's machine as an instance keeps it.
struct Machine {
    egadrv_machine_callbacks callbacks{};  // the optional entries it left out null
    std::string console;                   // what the driver printed through DOS
};

// The copy's driver record, as bytes an instance keeps: at its initial values.
std::vector<uint8_t> FreshRecord();
void SaveRecord(std::vector<uint8_t>& record);
void RestoreRecord(const std::vector<uint8_t>& record);

// The door's table for the calls that follow, until the next Bind.
void Bind(Machine& machine);

// The load routine with the LoadRecord at segment:offset; AX.
uint16_t Load(uint16_t segment, uint16_t offset);
// A slot with its argument words, first argument first; DX:AX.
uint32_t Dispatch(uint8_t slot, const uint16_t* words);

}  // namespace lib::copy
