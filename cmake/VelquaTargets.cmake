# Shared settings for every target of the project.
function(velqua_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# A widget-free or interface library made of every source file below `dir`.
# Later modules only drop their .h/.cpp pair into the folder.
function(velqua_folder_library target dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h")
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
