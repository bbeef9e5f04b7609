# Shared build helpers. Each area keeps its own CMakeLists.txt, so that work on
# one area never touches another's build files.

# Adds every direct subdirectory of DIR that has a CMakeLists.txt, in name order.
function(velmar_add_subdirectories dir)
  if(NOT IS_DIRECTORY ${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# velmar_test(NAME n SOURCES a.cpp ... LIBS l ... LABELS unit|system|net [TIMEOUT s])
# One process per test case: the runtime is global state.
function(velmar_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
               ENVIRONMENT "VELMAR_BUILD_DIR=${CMAKE_BINARY_DIR};VELMAR_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# velmar_bench(NAME n SOURCES a.cpp ... LIBS l ...)
function(velmar_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# Marks a library as part of the unit's executable.
function(velmar_unit_library name)
  set_property(GLOBAL APPEND PROPERTY VELMAR_UNIT_LIBS ${name})
endfunction()

# The top-level directories that are not libraries of the program.
set(VELMAR_NON_LIBRARY_DIRS LSVC SOURCE tests bench tools assets scripts cmake build board .ci .git)

function(velmar_add_library_dirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    list(FIND VELMAR_NON_LIBRARY_DIRS ${child} skip)
    if(skip EQUAL -1 AND EXISTS ${CMAKE_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(velmar_add_executable)
  get_property(libs GLOBAL PROPERTY VELMAR_UNIT_LIBS)
  # SOURCE/task_table.cpp is the one place that names every task's entry; it is
  # part of the executable, so that runtime tests can bring a table of their own.
  set(exe_sources ${CMAKE_SOURCE_DIR}/SOURCE/main.cpp)
  if(EXISTS ${CMAKE_SOURCE_DIR}/SOURCE/task_table.cpp)
    list(APPEND exe_sources ${CMAKE_SOURCE_DIR}/SOURCE/task_table.cpp)
  endif()
  add_executable(velmar ${exe_sources})
  # Static libraries of the subsystems call into each other; a group resolves the cycles.
  target_link_libraries(velmar PRIVATE -Wl,--start-group ${libs} -Wl,--end-group Threads::Threads)
endfunction()
