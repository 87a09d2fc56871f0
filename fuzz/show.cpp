// Prints a fuzzer input as the call script it stands for.
#include <fstream>
#include <iostream>
#include <iterator>

#include "fuzz/call_stream.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: egadrv_fuzz_show INPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "egadrv_fuzz_show: cannot read " << argv[1] << "\n";
        return 2;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::cout << calls::ToScript(calls::Decode(bytes));
    return 0;
}
