// libFuzzer: any bytes given to the MZ reader end in a driver file or in an
// error that names a byte offset inside them, never in another exception, a
// crash or an allocation past the fuzzer's limit. A file that reads is written
// again as mzlink writes it and must read back the same; then it is printed as
// `egadrv info` prints it, which places it with the realmode binding's loader.
// Built as egadrv_driver_load_fuzzer (EGADRV_RUN_LOAD_ROUTINE), the printing
// also runs the file's load routine on the emulated CPU under a small
// instruction bound: a fresh emulator an input, so a few dozen inputs a second
// against thousands.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "mz/mz_file.h"
#include "host/driver_file_info.h"

namespace {

// The built driver's load routine runs a few hundred instructions; a spoilt one
// that loops stops here instead of at the tools' bound.
#ifdef EGADRV_RUN_LOAD_ROUTINE
constexpr uint64_t loadBound = 100'000;
#else
constexpr uint64_t loadBound = 0;
#endif

[[noreturn]] void Crash(const std::string& what) {
    std::fprintf(stderr, "driver file fuzzer: %s\n", what.c_str());
    std::abort();
}

// "byte 0xN: what", N inside the input (0 for an empty one).
void CheckError(const std::string& message, size_t size) {
    unsigned long offset = 0;
    int used = 0;
    if (std::sscanf(message.c_str(), "byte 0x%lX: %n", &offset, &used) != 1 || used == 0 ||
        message.size() <= static_cast<size_t>(used) || offset >= std::max<size_t>(size, 1))
        Crash("an error without an offset inside the " + std::to_string(size) + " bytes: " + message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mz::DriverFile file;
    try {
        file = mz::Parse({data, size});
    } catch (const std::runtime_error& e) {
        CheckError(e.what(), size);
        return 0;
    }
    try {
        if (!(mz::Parse(mz::Serialize(file)) == file)) Crash("the file written again reads back differently");
    } catch (const std::runtime_error& e) {
        Crash(std::string("the file read does not write and read again: ") + e.what());
    }
    static std::FILE* const sink = std::fopen("/dev/null", "w");
    host::PrintDriverFile(sink, file, loadBound);
    return 0;
}
