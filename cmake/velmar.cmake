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

# The folders that hold modules' sources and private headers.
file(GLOB VELMAR_MODULE_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/SOURCE/* ${CMAKE_SOURCE_DIR}/SOURCE/Platform/*)
list(FILTER VELMAR_MODULE_DIRS EXCLUDE REGEX "/(include|Platform)$|\\.(cpp|h|txt)$")
list(APPEND VELMAR_MODULE_DIRS ${CMAKE_SOURCE_DIR}/LSVC ${CMAKE_SOURCE_DIR}/GRLIB)

# velmar_test(NAME n SOURCES a.cpp ... LIBS l ... LABELS unit|system|net [TIMEOUT s]
#             [UNITS n])
# UNITS: how many whole units each case of a system test runs (default 1).
# One process per test case: the runtime is global state.
function(velmar_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;UNITS" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  # The packaged test framework was compiled against the shared standard
  # library's string members, which our C++20 objects instantiate themselves:
  # with the shared library named right after it, the framework's references
  # go there, instead of pulling whichever archive member of the unit comes
  # next (and with it, through that member's calls, the whole unit and its
  # buffers into tests that need none of it: the tide library's tests started
  # three times slower under the sanitizers).
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} velmar_test_root velmar_build_paths GTest::gtest GTest::gmock
                                            stdc++ Threads::Threads)
  # Tests drive a module's logic directly, so they may reach its private headers.
  target_include_directories(${T_NAME} PRIVATE ${VELMAR_MODULE_DIRS} ${CMAKE_SOURCE_DIR}/tests/support)
  # A test may bring recording fakes of a neighbour that its module links for
  # real; the test's own objects come first on the link line, so theirs win.
  target_link_options(${T_NAME} PRIVATE "LINKER:--allow-multiple-definition")
  # Every test case starts a process of its own. A position-independent test
  # executable that links much of the unit carries some two million relative
  # relocations (the generated tables' pointers, the sanitizer's descriptors of
  # every global), which the loader applies at each start, writing a private
  # copy of every data page: linked at a fixed address, a sanitizer test
  # process starts some 30 ms sooner, and links sooner too.
  target_link_options(${T_NAME} PRIVATE -no-pie)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  # A system test runs the whole unit, some fifty threads that mostly wait on
  # its clock. scripts/test runs the system tests in a pass of their own, a
  # fixed number side by side (four release units even on two cores), so here
  # each counts as one job like any test.
  list(GET T_LABELS 0 first_label)
  if(NOT first_label STREQUAL "system")
    # Every case runs in a child of one process (tests/support/test_main.cpp):
    # the isolation of a process per case without the start of one. The
    # case's time-out ends its child; the whole run gets room for its cases.
    # An executable whose cases take long together (tests/test_costs.txt)
    # runs as several shares of its cases side by side, so that it does not
    # run alone at the end of a run on a small machine.
    velmar_test_seconds(${T_NAME} seconds)
    set(shares 1)
    if(seconds GREATER 15)
      math(EXPR shares "(${seconds} + 14) / 15")
      if(shares GREATER 12)
        set(shares 12)
      endif()
    endif()
    foreach(share RANGE 1 ${shares})
      set(name ${T_NAME})
      set(args --each-case-in-a-child=${T_TIMEOUT})
      if(shares GREATER 1)
        set(name ${T_NAME}-${share}of${shares})
        list(APPEND args --case-share=${share}/${shares})
      endif()
      add_test(NAME ${name} COMMAND ${T_NAME} ${args})
      math(EXPR cost "${seconds} / ${shares}")
      set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 3000 COST ${cost}
                           ENVIRONMENT "VELMAR_BUILD_DIR=${CMAKE_BINARY_DIR}"
                           ENVIRONMENT_MODIFICATION "VELMAR_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}")
    endforeach()
    return()
  endif()
  # A whole-unit test's cases run as tests of their own, so that several run
  # side by side. Listing the tests of a large sanitizer build takes seconds on
  # a busy machine: the default five would lose every test of the executable.
  # A case that runs two units takes two of the run's places (ctest's
  # PROCESSORS), so that the units side by side stay as many as scripts/test
  # asks for: counted as one, two-unit cases could put twice as many units on
  # the machine, each of them with less of it.
  if(NOT T_UNITS)
    set(T_UNITS 1)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${first_label} TIMEOUT ${T_TIMEOUT} PROCESSORS ${T_UNITS}
               ENVIRONMENT "VELMAR_BUILD_DIR=${CMAKE_BINARY_DIR}"
               ENVIRONMENT_MODIFICATION "VELMAR_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}")
  # Known long tests start first (see tests/test_costs.txt), so that a clean
  # clone, which has no timings of earlier runs, does not leave one long test
  # to run alone at the end.
  set(costs_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_costs.cmake")
  file(WRITE "${costs_file}"
       "include(\"${CMAKE_SOURCE_DIR}/cmake/velmar_test_costs.cmake\")\n"
       "velmar_apply_test_costs(\"\${${T_NAME}_TESTS}\" \"${CMAKE_SOURCE_DIR}/tests/test_costs.txt\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${costs_file}")
  # The discovery passes its properties as one flat list, where a second label
  # would be read as a property's name: a test of several labels gets the
  # first there and all of them from a file that ctest reads after the
  # discovered tests.
  list(LENGTH T_LABELS label_count)
  if(label_count GREATER 1)
    set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake")
    file(WRITE "${labels_file}"
         "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  endif()
endfunction()

# velmar_test_seconds(name var): the whole seconds tests/test_costs.txt gives
# the test or test executable `name`, 0 when it names it not.
function(velmar_test_seconds name var)
  set(file ${CMAKE_SOURCE_DIR}/tests/test_costs.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^${name} ")
  set(seconds 0)
  if(lines MATCHES "^[^ ]+ +[0-9]+ +([0-9]+)")
    set(seconds ${CMAKE_MATCH_1})
  endif()
  set(${var} ${seconds} PARENT_SCOPE)
endfunction()

# velmar_test_cost(name): a test added with add_test gets its time from
# tests/test_costs.txt as its COST, as velmar_test's tests do when ctest reads them.
function(velmar_test_cost name)
  velmar_test_seconds(${name} seconds)
  if(seconds GREATER 0)
    set_tests_properties(${name} PROPERTIES COST ${seconds})
  endif()
endfunction()

# velmar_test_module(NAME n DIR d [EXCLUDE a.cpp ...] [ALONE b.cpp ...] [SUPPORT s.cpp ...] LIBS l ...
#                    [INCLUDES dir ...])
# One executable for a module's tests: every test_*.cpp of DIR but the excluded
# ones, with the module's test support compiled once. A file that fakes a
# function of a linked library (its own recording neighbour) is built ALONE, as
# an executable of its own, so that its fake never stands in for the other
# files' tests.
function(velmar_test_module)
  cmake_parse_arguments(M "" "NAME;DIR;TIMEOUT" "EXCLUDE;ALONE;SUPPORT;LIBS;INCLUDES;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${M_DIR}/test_*.cpp)
  if(NOT M_TIMEOUT)
    set(M_TIMEOUT 120)
  endif()
  if(NOT M_LABELS)
    set(M_LABELS unit)
  endif()
  foreach(x ${M_EXCLUDE} ${M_ALONE})
    list(REMOVE_ITEM tests ${M_DIR}/${x})
  endforeach()
  foreach(x ${M_ALONE})
    get_filename_component(alone ${x} NAME_WE)
    velmar_test_module_one(${M_NAME}_${alone} ${M_DIR}/${x})
  endforeach()
  if(tests)
    velmar_test_module_one(${M_NAME} "${tests}")
  endif()
endfunction()

macro(velmar_test_module_one name sources)
  velmar_test(NAME ${name} SOURCES ${sources} ${M_SUPPORT} LIBS ${M_LIBS} LABELS ${M_LABELS} TIMEOUT ${M_TIMEOUT})
  target_include_directories(${name} PRIVATE ${M_INCLUDES})
endmacro()

# velmar_bench(NAME n SOURCES a.cpp ... LIBS l ...)
function(velmar_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  # Benchmarks borrow the tests' fixtures, and with them their scratch folders.
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
endfunction()

# Marks a library as part of the unit's executable.
function(velmar_unit_library name)
  # Feature tasks call each other through the contracts floor (menu <-> view,
  # keyboard <-> menu), so their archives depend on each other; repeat them on
  # link lines until every reference is met.
  set_property(TARGET ${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
  set_property(GLOBAL APPEND PROPERTY VELMAR_UNIT_LIBS ${name})
endfunction()

# The top-level directories that are not libraries of the program.
set(VELMAR_NON_LIBRARY_DIRS LSVC SOURCE tests bench tools assets scripts cmake build board .ci .git)

# Re-globbed at every build, so that an existing build directory takes up a
# library folder that a pull brings.
function(velmar_add_library_dirs)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/*)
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
  # The whole of every library goes in: a module that replaces a neighbour's
  # stand-in is linked even when nothing else of it is asked for, and two real
  # definitions of one function fail the link instead of one silently winning.
  # The archives go first among the link options, so the linker keeps every
  # object of them; linking the same libraries normally afterwards brings their
  # usage requirements and build order and pulls nothing twice.
  set(whole)
  foreach(lib ${libs})
    list(APPEND whole "$<TARGET_FILE:${lib}>")
  endforeach()
  target_link_options(velmar PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
  target_link_libraries(velmar PRIVATE ${libs} Threads::Threads)
endfunction()
