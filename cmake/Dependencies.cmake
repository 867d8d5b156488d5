# Every outside library of the program, found once here; only Python and
# pybind11 are found beside the script host in src/CMakeLists.txt, the one
# target that needs them.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Svg Charts Multimedia TextToSpeech Test)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(simdjson REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(ZLIB REQUIRED)
# libzip's CMake package on Debian points at a missing zipcmp: use pkg-config.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(GMP REQUIRED IMPORTED_TARGET gmp)
# Inflating gzip bodies: zlib's own CRC-32 took about 40 % of inflating a 10,000-draw
# answer, libdeflate's takes a fraction of it; a plain single member is inflated whole
# by libdeflate (about a third faster), zlib taking everything else and every failure.
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
if(VELQUA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VELQUA_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
