// What `egadrv info` prints of a driver file once it is read: the header fields
// and relocations, the notice and description, the memory need as the load
// routine itself returns it, and the OperationTable with the operation names.
#pragma once

#include <cstdint>
#include <cstdio>

#include "mz/mz_file.h"
#include "pc/cpu.h"

namespace host {

// Prints the file to `out`; 1 when the load routine did not come back (the
// table is printed all the same), else 0. The file is placed in a host as the
// realmode binding places it; an instructionBound of 0 stops there and prints
// the header's memory need without running the load routine.
int PrintDriverFile(std::FILE* out, const mz::DriverFile& file,
                    uint64_t instructionBound = pc::Cpu::defaultInstructionBound);

}  // namespace host
