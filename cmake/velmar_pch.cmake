# One precompiled header of the standard headers most of the tree includes,
# shared by every C++ target of the build: parsing them is most of a typical
# file's compile time. A target with compile options of its own keeps parsing
# them (a header compiled under other options would not fit it): every
# target starts with the options of the top directory.
set(VELMAR_PCH_HEADERS
  <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <cerrno> <climits> <ctime> <cctype> <cmath>
  <string> <string_view> <algorithm> <array> <atomic> <limits> <numbers> <stdexcept> <system_error>)

# The targets of DIR and of every directory below it.
function(velmar_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velmar_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(velmar_use_pch)
  # Written only when it changes, so that configuring again rebuilds nothing.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/velmar_pch.cpp CONTENT "// The precompiled header's own target.\n")
  add_library(velmar_pch STATIC ${CMAKE_BINARY_DIR}/velmar_pch.cpp)
  set(headers)
  foreach(h ${VELMAR_PCH_HEADERS})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
  target_precompile_headers(velmar_pch PRIVATE ${headers})
  velmar_targets_below(${CMAKE_SOURCE_DIR} targets)
  get_target_property(common velmar_pch COMPILE_OPTIONS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(t STREQUAL velmar_pch OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR NOT options STREQUAL common)
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM velmar_pch)
  endforeach()
endfunction()
