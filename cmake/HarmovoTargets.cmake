# Shared settings for the project's own targets.

include(HarmovoPch)

# Unity builds: a target's sources compiled a batch at a time as one translation unit, so the
# headers of GoogleTest, Qt and the standard library are parsed, and their inline code
# compiled and described in debug info, once per batch instead of once per file. Batches of a
# few files keep both cores of a small machine busy on the larger targets; the precompiled
# header still applies to each batch. -DHARMOVO_UNITY_BUILD=OFF compiles file by file (e.g. to
# check that each source includes what it uses, with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON).
option(HARMOVO_UNITY_BUILD "Compile the project's targets in batches of sources" ON)
set(HARMOVO_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per translation unit in a unity build")

# harmovo_unity(target [FIXTURES]): FIXTURES for tests and benchmarks, whose sources define
# fixtures in anonymous namespaces. GCC warns of a class whose base lives in one when the
# class is defined in an included file, as a header's would be; a batch includes whole
# sources, whose fixtures are meant to stay in their file. File by file the warning stays.
function(harmovo_unity target)
    cmake_parse_arguments(ARG "FIXTURES" "" "" ${ARGN})
    if(NOT HARMOVO_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HARMOVO_UNITY_BATCH_SIZE})
    if(ARG_FIXTURES AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# Strict warnings on our code only; third-party headers come in as system includes.
function(harmovo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    # GCC 12 at -O3 warns of overlapping copies inside std::string's own code (a known false
    # positive); it stays a warning so a Release build still builds.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
endfunction()

# A library of one subsystem: harmovo_library(name SOURCES ... [QT])
# QT turns on moc/uic for the target.
function(harmovo_library name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    harmovo_warnings(${name})
    harmovo_unity(${name})
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
        harmovo_use_pch(${name} qt_lib)
    else()
        harmovo_use_pch(${name} plain_lib)
    endif()
endfunction()

# A GoogleTest executable registered with CTest:
#   harmovo_test(name SOURCES ... LIBS ... [QT] [THREADS] [LABELS ...] [PROPERTIES ...])
# QT tests get a main that starts a QApplication on the offscreen platform.
# THREADS marks a thread-heavy test that also runs in the ThreadSanitizer pass.
function(harmovo_test name)
    cmake_parse_arguments(ARG "QT;THREADS" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
    if(ARG_THREADS)
        list(APPEND ARG_LABELS threads)
        add_dependencies(harmovo_thread_tests ${name})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    harmovo_warnings(${name})
    harmovo_unity(${name} FIXTURES)
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
        target_link_libraries(${name} PRIVATE harmovo_qt_test_main Qt6::Test)
        harmovo_use_pch(${name} qt_test)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${ARG_LIBS})
    set(properties ENVIRONMENT QT_QPA_PLATFORM=offscreen ${ARG_PROPERTIES})
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties})
endfunction()

# A Google Benchmark executable: harmovo_bench(name SOURCES ... LIBS ... [QT])
function(harmovo_bench name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    harmovo_warnings(${name})
    harmovo_unity(${name} FIXTURES)
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
    endif()
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
endfunction()
