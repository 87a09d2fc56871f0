# The real-mode toolchain shared by the driver (driver/realmode) and the DOS
# programs (dos/): clang++ for 16-bit code on a 386, ld.lld with our linker
# scripts, llvm-nm for the map's owners. EGADRV_REALMODE says whether all three
# are there, on the PATH; without them only the native target is built.
include_guard(GLOBAL)

find_program(EGADRV_CLANGXX NAMES clang++ clang++-14 NO_CMAKE_SYSTEM_PATH)
find_program(EGADRV_LLD NAMES ld.lld ld.lld-14 NO_CMAKE_SYSTEM_PATH)
find_program(EGADRV_NM NAMES llvm-nm llvm-nm-14 NO_CMAKE_SYSTEM_PATH)
set(missing)
if(NOT EGADRV_CLANGXX)
  list(APPEND missing clang++)
endif()
if(NOT EGADRV_LLD)
  list(APPEND missing ld.lld)
endif()
if(NOT EGADRV_NM)
  list(APPEND missing llvm-nm)
endif()
if(missing)
  set(EGADRV_REALMODE OFF)
  list(JOIN missing ", " missing)
  message(NOTICE "egadrv: no ${missing} on the PATH: building the native target alone (no egadrv.drv, no DOS programs); the realmode and DOSBox tests skip")
else()
  set(EGADRV_REALMODE ON)
endif()

set(EGADRV_RM_FLAGS
  --target=i386-unknown-none -m16 -march=i386 -Os -fomit-frame-pointer
  -ffreestanding -nostdlibinc -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-pic -fno-stack-protector
  -mno-sse -mno-mmx -mno-80387 -mregparm=3
  -ffunction-sections -fdata-sections
  -std=c++20 -Werror -Wall -Wextra
  -I${PROJECT_SOURCE_DIR})

# One object per source, with the compiler's dependency file so that a header
# edit rebuilds what includes it. Flags after the object apply to this source
# alone.
function(egadrv_rm_compile source object)
  get_filename_component(dir ${object} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${EGADRV_CLANGXX} ${EGADRV_RM_FLAGS} ${ARGN} -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "Compiling ${source} for real mode"
    VERBATIM)
endfunction()
