# Read by ctest, not by the build: gives the tests named in a costs file their
# COST, so that ctest starts the longest first. The file holds lines of
# "name runs seconds" as ctest writes them to
# build/<kind>/Testing/Temporary/CTestCostData.txt; timings of an earlier run
# in the same build directory still count for tests the file does not name.

# The costs file is read once per ctest run.
function(velmar_read_test_costs file)
  get_property(read GLOBAL PROPERTY velmar_test_costs_read)
  if(read)
    return()
  endif()
  set_property(GLOBAL PROPERTY velmar_test_costs_read 1)
  if(NOT EXISTS "${file}")
    return()
  endif()
  file(STRINGS "${file}" lines REGEX "^[^#]")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) +[0-9]+ +([0-9.]+)$")
      set_property(GLOBAL PROPERTY "velmar_test_cost_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endfunction()

# tests: the names of one executable's tests.
function(velmar_apply_test_costs tests file)
  velmar_read_test_costs("${file}")
  foreach(t IN LISTS tests)
    # A value-parameterized test's name goes on with "  # GetParam() = ...":
    # the file names it by its first word.
    string(REGEX REPLACE " .*" "" key "${t}")
    get_property(cost GLOBAL PROPERTY "velmar_test_cost_${key}")
    if(cost)
      set_tests_properties("${t}" PROPERTIES COST "${cost}")
    endif()
  endforeach()
endfunction()
