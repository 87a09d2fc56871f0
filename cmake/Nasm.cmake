# NASM (Debian's nasm) for the host written in assembly, dos/nasm/. EGADRV_NASM
# names it; without it that host is not built and its test skips.
include_guard(GLOBAL)

find_program(EGADRV_NASM NAMES nasm NO_CMAKE_SYSTEM_PATH)
if(NOT EGADRV_NASM)
  message(NOTICE "egadrv: no nasm on the PATH: the NASM host (dos/nasm) is not built; its tests skip")
endif()
