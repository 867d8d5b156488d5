# Run by CTest (cmake -P): lists the suites of EXE and writes OUT, one
# add_test per suite. PREFIX names the tests, ENVIRONMENT is set for them.
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc})")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column: "Suite." or "Prefix/Suite/0.  # TypeParam = …".
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      continue()
    endif()
    string(APPEND content
      "add_test([=[${PREFIX}.${suite}]=] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n")
    if(ENVIRONMENT)
      string(APPEND content
        "set_tests_properties([=[${PREFIX}.${suite}]=] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
    endif()
  endif()
endforeach()
file(WRITE "${OUT}" "${content}")
