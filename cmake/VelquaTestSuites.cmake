# One CTest test per GoogleTest suite: `target.suite` runs the suite's tests
# in one process. Starting a process (the dynamic loader, Qt, the test
# runtime folder) costs more than most of our tests themselves, so a test a
# process made the suite mostly start-up; a suite a process keeps failures
# apart by area while most of that cost goes.
#
# The suites are read from the executable (`--gtest_list_tests`) when CTest
# runs and the executable is newer than the last list, as CMake's own
# discovery does in its PRE_TEST mode.
set(VELQUA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/velqua_test_suites_list.cmake)

function(velqua_test_suites target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"set(velqua_exe \"$<TARGET_FILE:${target}>\")
set(velqua_list \"${base}_tests.cmake\")
if(NOT EXISTS \"\${velqua_list}\" OR \"\${velqua_exe}\" IS_NEWER_THAN \"\${velqua_list}\")
  execute_process(COMMAND \"${CMAKE_COMMAND}\"
    -D \"EXE=\${velqua_exe}\" -D \"OUT=\${velqua_list}\" -D \"PREFIX=${target}\"
    -D \"ENVIRONMENT=${ARG_ENVIRONMENT}\"
    -P \"${VELQUA_TEST_SUITES_SCRIPT}\"
    RESULT_VARIABLE velqua_rc)
  if(NOT velqua_rc EQUAL 0)
    add_test(${target}.列出测试失败 \"\${velqua_exe}\" --gtest_list_tests)
    return()
  endif()
endif()
include(\"\${velqua_list}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
