# Shared settings for every target of the project.

# Unity builds compile a library's files in batches: each batch parses Qt,
# the standard library and nlohmann once instead of once per file.
option(VELQUA_UNITY_BUILD "Compile libraries and tests in unity batches" ON)
set(VELQUA_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")

function(velqua_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# What the one precompiled header holds (velqua_base makes it for the
# optimised targets, velqua_test_pch for the test code).
set(VELQUA_PCH_HEADERS
    <QString> <QStringList> <QByteArray> <QDateTime> <QDir> <QFileInfo>
    <nlohmann/json.hpp> <memory> <optional> <string> <vector>)

# Test code is compiled without optimisation; the product libraries it links
# keep the build type's. Optimising the tests' own batches roughly doubles
# what they cost to compile and buys nothing a test checks.
option(VELQUA_OPTIMIZE_TESTS "Compile the test code with the build type's optimisation" OFF)

# The precompiled header and unity batches for a target of many files.
function(velqua_fast_build target)
  if(NOT target STREQUAL "velqua_base")
    target_precompile_headers(${target} REUSE_FROM velqua_base)
  endif()
  velqua_unity_batches(${target})
endfunction()

# The same for test code: unoptimised, with the header made the same way.
function(velqua_test_build target)
  if(VELQUA_OPTIMIZE_TESTS)
    # Optimised test code shares velqua_base's header; the twin keeps its own.
    if(target STREQUAL "velqua_test_pch")
      velqua_unity_batches(${target})
    else()
      velqua_fast_build(${target})
    endif()
    return()
  endif()
  target_compile_options(${target} PRIVATE -O0)
  if(NOT target STREQUAL "velqua_test_pch")
    target_precompile_headers(${target} REUSE_FROM velqua_test_pch)
  endif()
  velqua_unity_batches(${target})
endfunction()

# Benchmarks measure optimised code; the test build only checks that they
# still compile, which it does unoptimised like the test code.
option(VELQUA_OPTIMIZE_BENCHMARKS "Compile the benchmarks with the build type's optimisation" ON)
function(velqua_bench_build target)
  if(VELQUA_OPTIMIZE_BENCHMARKS OR NOT TARGET velqua_test_pch)
    velqua_fast_build(${target})
  else()
    velqua_test_build(${target})
  endif()
endfunction()

function(velqua_unity_batches target)
  if(VELQUA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${VELQUA_UNITY_BATCH_SIZE})
    # GCC takes a batched file for a header and warns about test fixtures
    # in anonymous namespaces, which are file-local on purpose.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# A widget-free or interface library made of the source files of `dir` and
# of the subfolders SUBDIRS names. Later modules only drop their .h/.cpp pair
# into one of these folders. EXCLUDE names files (relative to `dir`) that
# another library builds; EXCLUDE_DIRS names subfolders that are libraries of
# their own. A subfolder named in neither list stops the configuration, so
# that a new folder is never taken in (or left out) silently.
function(velqua_folder_library target dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;EXCLUDE_DIRS;SUBDIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${dir}/${excluded}")
  endforeach()
  foreach(excluded_dir IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${excluded_dir}/")
  endforeach()
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative "${dir}" "${source}")
    string(FIND "${relative}" "/" slash)
    if(slash GREATER -1)
      string(SUBSTRING "${relative}" 0 ${slash} subdir)
      if(NOT subdir IN_LIST ARG_SUBDIRS)
        message(FATAL_ERROR "${target}: the folder ${dir}/${subdir} is neither in SUBDIRS "
                            "nor in EXCLUDE_DIRS of velqua_folder_library")
      endif()
    endif()
  endforeach()
  if(NOT sources)
    # A layer whose modules have not arrived yet still links.
    set(stub "${CMAKE_BINARY_DIR}/empty_${target}.cpp")
    file(WRITE "${stub}" "// no modules yet\n")
    set(sources "${stub}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  velqua_target_defaults(${target})
endfunction()

# `cmake --build build --target format` formats every tracked C++ file with
# the root .clang-format; .ci/run checks the same files.
find_program(CLANG_FORMAT_PROGRAM clang-format)
find_package(Git QUIET)
if(CLANG_FORMAT_PROGRAM AND GIT_EXECUTABLE)
  add_custom_target(format
    COMMAND sh -c "'${GIT_EXECUTABLE}' ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' | xargs -0 '${CLANG_FORMAT_PROGRAM}' -i"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Formatting the tracked C++ files"
    VERBATIM)
endif()
