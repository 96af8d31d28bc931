# Shared compile options for every first-party target.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # Paths are made relative to the source tree so that a clone in another folder hits the same
    # cache; precompiled headers need the sloppiness to be cached at all. The settings travel on the
    # launcher's command line: an environment set here would only reach the configure step.
    set(OBRANOVA_CCACHE_LAUNCHER
        "${CMAKE_COMMAND}" -E env
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_NOHASHDIR=1"
        # Qt's test library puts the test's absolute folders on every test file's command line;
        # nothing here reads them (no QFINDTESTDATA), so they must not split the cache by clone.
        "CCACHE_IGNOREOPTIONS=-DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*"
        "${CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER ${OBRANOVA_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${OBRANOVA_CCACHE_LAUNCHER})
endif()

# Linking some fifty Qt executables dominates a build on two cores: mold links them several times
# faster than the default linker.
option(OBRANOVA_USE_MOLD "Link with mold when it is installed" ON)
find_program(MOLD_PROGRAM mold)
if(OBRANOVA_USE_MOLD AND MOLD_PROGRAM AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
    add_link_options(-fuse-ld=mold)
endif()

add_library(obranova_options INTERFACE)
target_compile_features(obranova_options INTERFACE cxx_std_20)
target_compile_options(obranova_options INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports false -Warray-bounds/-Wrestrict/-Wstringop-overflow hits inside libstdc++'s
# std::string concatenation at -O2 (GCC bug 105329); they bury real warnings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(obranova_options INTERFACE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
endif()
target_compile_definitions(obranova_options INTERFACE
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_CAST_FROM_ASCII
    QT_NO_KEYWORDS)

option(OBRANOVA_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
if(OBRANOVA_SANITIZE)
    target_compile_options(obranova_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(obranova_options INTERFACE -fsanitize=address,undefined)
endif()
