# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file of an engine layer includes a header of a layer above its own: LAYERS
# lists the layers from the bottom up, and each may include only itself and those before it.
#   cmake -DSOURCE_DIR=src -DLAYERS=base,lists,... -P check_layers.cmake
cmake_minimum_required(VERSION 3.22)
string(REPLACE "," ";" LAYERS "${LAYERS}")
set(allowed "")
set(failures "")
foreach(layer IN LISTS LAYERS)
  list(APPEND allowed ${layer})
  file(GLOB files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    # Blanks may stand around "include": "#  include" is an include all the same.
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" included "${line}")
      if(NOT included IN_LIST allowed AND NOT included STREQUAL "logsieve")
        list(APPEND failures "${file}: ${line} (layer ${layer} may use only: ${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Layer back-edges:\n${text}")
endif()
