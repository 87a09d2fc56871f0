# The real-mode toolchain shared by the driver (driver/realmode) and the DOS
# programs (dos/): clang++ for 16-bit code on a 386, ld.lld with our linker scripts.

find_program(EGADRV_CLANGXX NAMES clang++ clang++-14 REQUIRED)
find_program(EGADRV_LLD NAMES ld.lld ld.lld-14 REQUIRED)

set(EGADRV_RM_FLAGS
  --target=i386-unknown-none -m16 -march=i386 -Os -fomit-frame-pointer
  -ffreestanding -nostdlibinc -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-pic -fno-stack-protector
  -mno-sse -mno-mmx -mno-80387 -mregparm=3
  -ffunction-sections -fdata-sections
  -std=c++20 -Werror -Wall -Wextra
  -I${CMAKE_SOURCE_DIR})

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
