# Writes OUT, a header with EGADRV_SOURCES_HASH: the first 32 bits of the
# SHA-256 of FILES (each one's path below ROOT and its bytes), so that an
# image and a native build of the same driver sources carry the same figure.
set(text "")
foreach(file ${FILES})
  file(RELATIVE_PATH name ${ROOT} ${file})
  file(READ ${file} bytes HEX)
  string(APPEND text "${name}\n${bytes}\n")
endforeach()
string(SHA256 hash "${text}")
string(SUBSTRING ${hash} 0 8 hash)
file(WRITE ${OUT} "// Made by cmake/SourcesHash.cmake from the driver's sources: do not edit.\n"
                  "#define EGADRV_SOURCES_HASH 0x${hash}u\n")
