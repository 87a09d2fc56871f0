# What `cmake --install` puts into a prefix: the library with its headers,
# its CMake package (find_package(egadrv CONFIG): egadrv::egadrv) and
# egadrv.pc; unless the library is built alone, the egadrv tool and its data
# (share/egadrv: egadrv.drv, the DOS programs, the link map),
# found by the tool relative to itself. The examples (the call scripts and
# examples/embed) and the docs either way.
include(CMakePackageConfigHelpers)

set(EGADRV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/egadrv)
set(EGADRV_DATA_DIR ${CMAKE_INSTALL_DATADIR}/egadrv)
# The drawing program's portable core, for ports of it such as the SDL2 example
# (examples/embed/egadraw): its sources under their own paths, dos/draw/, so
# that their includes hold with draw-core/ on the include path.
set(EGADRV_DRAW_CORE_DIR ${EGADRV_DATA_DIR}/draw-core)

install(TARGETS egadrv_library EXPORT egadrvTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/include/egadrv/egadrv.h
  ${PROJECT_SOURCE_DIR}/include/egadrv/egadrv.hpp
  ${PROJECT_SOURCE_DIR}/include/egadrv/operations.h
  ${PROJECT_BINARY_DIR}/include/egadrv/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/egadrv)
install(EXPORT egadrvTargets NAMESPACE egadrv:: DESTINATION ${EGADRV_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/egadrvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/egadrvConfig.cmake INSTALL_DESTINATION ${EGADRV_CMAKE_DIR}
  PATH_VARS EGADRV_DRAW_CORE_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/egadrvConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/egadrvConfig.cmake ${PROJECT_BINARY_DIR}/egadrvConfigVersion.cmake
  DESTINATION ${EGADRV_CMAKE_DIR})

# egadrv.pc names the prefix relative to itself, so that it holds wherever the
# prefix is installed (cmake --install --prefix).
file(RELATIVE_PATH EGADRV_PC_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" EGADRV_PC_PREFIX "${EGADRV_PC_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/egadrv.pc.in ${PROJECT_BINARY_DIR}/egadrv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/egadrv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${EGADRV_DATA_DIR}/examples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/dos/draw/ DESTINATION ${EGADRV_DRAW_CORE_DIR}/dos/draw
        FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp" PATTERN "*.evt" PATTERN "dos_*" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(EGADRV_LIBRARY_ONLY)
  return()
endif()

install(TARGETS egadrv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(EGADRV_REALMODE)
  install(FILES ${EGADRV_DRV} ${PROJECT_BINARY_DIR}/driver/realmode/egadrv.map DESTINATION ${EGADRV_DATA_DIR})
  install(FILES ${EGADRV_HOST_COM} ${EGADRV_DEMO_COM} DESTINATION ${EGADRV_DATA_DIR}/dos)
  if(EGADRV_NASM)
    install(FILES ${PROJECT_BINARY_DIR}/dos/nasm/egaasm.com DESTINATION ${EGADRV_DATA_DIR}/dos)
  endif()
endif()
# The host kit for DOS programs: the library's sources, its start-up file and
# linker script, egadrv.inc and the NASM host, as a host author copies them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/dos/host/ DESTINATION ${EGADRV_DATA_DIR}/host-kit/host)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/dos/nasm/ DESTINATION ${EGADRV_DATA_DIR}/host-kit/nasm
        PATTERN CMakeLists.txt EXCLUDE)
