# Helpers shared by every module's CMakeLists.txt.

# kova_library(name ALIAS Name SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [CONTROL])
# One library target per module folder; headers are included as "module/Header.h".
# Callers link it by its alias Kova::Name. CONTROL marks a control library:
# the layering check holds it to Qt Widgets and the modules below commongui
# (never commongui, netpost or QtNetwork).
function(kova_library name)
  cmake_parse_arguments(K "CONTROL" "ALIAS" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT K_ALIAS)
    message(FATAL_ERROR "kova_library(${name}): ALIAS is missing (callers link Kova::<Alias>)")
  endif()
  add_library(${name} STATIC ${K_SOURCES})
  add_library(Kova::${K_ALIAS} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_PUBLIC_DEPS} PRIVATE ${K_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON KOVA_CONTROL_LIBRARY ${K_CONTROL})
  list(FILTER K_SOURCES INCLUDE REGEX "\\.cpp$")
  list(LENGTH K_SOURCES source_count)
  if(KOVA_UNITY_LIBRARIES AND source_count GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # As in the tests' batches: GCC takes a type in an anonymous namespace of an
    # included file for one in a header.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# kova_desk_area(area ALIAS Name SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# One area of the main program (kovadesk/<area>): the library kovadesk_<area>
# (alias Kova::Name, moc on), which the program links. Its tests are
# kova_desk_tests(area ...). An area may use the shell, runs, viewers and the
# control libraries, another editor area only along the areas' arrows
# (AREA_ARROWS, cmake/CheckLayering.py), and a program's library never.
function(kova_desk_area area)
  cmake_parse_arguments(K "" "ALIAS" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  kova_library(kovadesk_${area} ALIAS ${K_ALIAS} SOURCES ${K_SOURCES}
    PUBLIC_DEPS ${K_PUBLIC_DEPS} PRIVATE_DEPS ${K_PRIVATE_DEPS})
  set_target_properties(kovadesk_${area} PROPERTIES AUTOMOC ON AUTORCC ON)
  set_property(GLOBAL APPEND PROPERTY KOVA_DESK_AREAS kovadesk_${area})
endfunction()

# kova_desk_tests(area SOURCES ... DEPS ... [ENVIRONMENT ...]): the test program
# kovadesk_<area>_tests; its cases carry the labels kovadesk and <area>, so
# `ctest -L kovadesk` runs the main program's tests and `ctest -L <area>` one area's.
function(kova_desk_tests area)
  kova_tests(kovadesk_${area}_tests LABELS ${area} ${ARGN})
  if(TARGET kovadesk_${area}_tests)
    set_target_properties(kovadesk_${area}_tests PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# kova_tests(name SOURCES ... DEPS ... [ENVIRONMENT ...] [LABELS ...])
# A GoogleTest program whose cases CTest discovers before running them.
function(kova_tests name)
  if(KOVA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(K "" "" "SOURCES;DEPS;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests that draw save their PNGs in one folder of the build for all modules.
  kova_test_options(${name})
  list(LENGTH K_SOURCES source_count)
  if(KOVA_UNITY_TESTS AND source_count GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 4)
    # A batch includes its files, and GCC takes a fixture in an anonymous
    # namespace of an included file for one in a header.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  # Each case is labelled with its module (the program name before its first
  # "_"), so that `ctest -L tabula` runs one module's tests, and with LABELS.
  string(REGEX REPLACE "_.*" "" module "${name}")
  set(labels ${module} ${K_LABELS})
  set_target_properties(${name} PROPERTIES KOVA_TEST_LABELS "${labels}")
  # The discovery hands a list value of a property on split, so the labels
  # go to the folder, whose tests CTest gives them all.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${labels})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${K_ENVIRONMENT}")
endfunction()

# kova_dpr2_tests(target filter): the tests of `target` that match the GoogleTest
# filter run once more at a device pixel ratio of 2 (Qt's scale factor), as the
# CTest test <target>_dpr2 with the program's labels.
function(kova_dpr2_tests target filter)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(labels ${target} KOVA_TEST_LABELS)
  add_test(NAME ${target}_dpr2 COMMAND ${target} --gtest_filter=${filter}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${target}_dpr2 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2" LABELS "${labels}")
endfunction()

# kova_fuzzer(name SOURCES ... DEPS ...): a libFuzzer target, built only in the fuzz build.
function(kova_fuzzer name)
  if(NOT KOVA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KOVA_FUZZERS ${name})
endfunction()

# kova_bench(name SOURCES ... DEPS ...): a benchmark program; it prints its figures and never fails on a time.
function(kova_bench name)
  if(KOVA_FUZZ OR NOT KOVA_BENCH OR KOVA_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_DEPS})
endfunction()

# kova_test_options(target): what every test program compiles with.
function(kova_test_options target)
  # Position-independent like the tests that link Qt, so that all of them can
  # share one precompiled header.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # The optimisation flag given last wins.
  if(NOT KOVA_OPTIMIZE_TESTS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  target_compile_definitions(${target} PRIVATE KOVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KOVA_SCREENSHOT_DIR="${PROJECT_BINARY_DIR}/screenshots")
endfunction()

# kova_shared_pch(owner header kind [libraries ...]): a target of its own that
# only precompiles `header` (cmake/pch), for the targets of one kind (library,
# program or test) to reuse.
# A precompiled header is only taken where it was made with the same options
# (optimisation, position-independent code, sanitizers) and with the same
# value of every macro it mentions, so the owner is of the users' kind and
# links what gives them their compile options.
function(kova_shared_pch owner header kind)
  if(TARGET ${owner})
    return()
  endif()
  if(kind STREQUAL "library")
    add_library(${owner} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/PchOwner.cpp)
    set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    add_executable(${owner} ${PROJECT_SOURCE_DIR}/cmake/pch/PchOwner.cpp)
    if(kind STREQUAL "test")
      kova_test_options(${owner})
    endif()
  endif()
  target_link_libraries(${owner} PRIVATE ${ARGN})
  target_precompile_headers(${owner} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
endfunction()

# kova_links(target library result): whether `target` links `library`, directly
# or through the libraries it links.
function(kova_links target library result)
  set(seen)
  set(pending ${target})
  set(found OFF)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL library)
      set(found ON)
      break()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(links ${current} LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# kova_module_targets(result FOLDER ...): the library and program targets made
# in the given module folders and the folders below them.
function(kova_module_targets result)
  set(pending)
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      list(APPEND pending ${PROJECT_SOURCE_DIR}/${folder})
    endif()
  endforeach()
  set(found)
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        list(APPEND found ${target})
      endif()
    endforeach()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# kova_precompile_headers(HEADLESS FOLDER ... GUI FOLDER ...): the targets under
# the given folders compile the common headers once instead of once per file
# (cmake/pch). In the window modules, the libraries that use Qt Widgets share
# one precompiled header, the programs another, the tests a third; the headless
# modules' tests share a fourth (a fifth for those that use Qt). A header made
# for one target alone would cost more than it saves: the programs and
# benchmarks have a file or two each. Called once, after every module was
# added, so a new target in those folders needs nothing of its own.
function(kova_precompile_headers)
  # The fuzz build (clang, headless) compiles a few window sources on their own;
  # they stay plain.
  if(NOT KOVA_PCH OR KOVA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(K "" "" "HEADLESS;GUI" ${ARGN})
  kova_module_targets(targets ${K_HEADLESS} ${K_GUI})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" module "${relative}")
    set(gui OFF)
    if(module IN_LIST K_GUI)
      set(gui ON)
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    kova_links(${target} Qt6::Widgets widgets)
    kova_links(${target} Qt6::Core qt)
    if("GTest::gtest_main" IN_LIST links AND type STREQUAL "EXECUTABLE")
      if(gui AND widgets)
        kova_shared_pch(kova_pch_widget_tests WidgetTests.h test Qt6::Widgets GTest::gtest)
        target_precompile_headers(${target} REUSE_FROM kova_pch_widget_tests)
      elseif(gui)
        target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/WidgetTests.h)
      elseif(qt)
        # Qt defines macros of the C library's headers for its users.
        kova_shared_pch(kova_pch_qt_tests Tests.h test Qt6::Core GTest::gtest)
        target_precompile_headers(${target} REUSE_FROM kova_pch_qt_tests)
      else()
        kova_shared_pch(kova_pch_tests Tests.h test GTest::gtest)
        target_precompile_headers(${target} REUSE_FROM kova_pch_tests)
      endif()
    elseif(NOT gui)
      continue()
    elseif(NOT widgets)
      # A header of its own would cost more than the few files it serves.
      continue()
    elseif(type STREQUAL "STATIC_LIBRARY")
      kova_shared_pch(kova_pch_widgets Widgets.h library Qt6::Widgets)
      target_precompile_headers(${target} REUSE_FROM kova_pch_widgets)
    elseif(type STREQUAL "EXECUTABLE")
      kova_shared_pch(kova_pch_widget_programs Widgets.h program Qt6::Widgets)
      target_precompile_headers(${target} REUSE_FROM kova_pch_widget_programs)
    else()
      target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/Widgets.h)
    endif()
  endforeach()
endfunction()

# The tests of a program's own command line: --help and --version answer on
# standard output and exit, with no display; an unknown option is refused with
# the use (a program that opened a window instead would time out).
function(kova_program_option_tests program label)
  add_test(NAME ${program}_help COMMAND ${program} --help)
  add_test(NAME ${program}_version COMMAND ${program} --version)
  add_test(NAME ${program}_unknown_option COMMAND ${program} --bogus)
  set_tests_properties(${program}_help PROPERTIES PASS_REGULAR_EXPRESSION "^usage: ${program} .*--version")
  set_tests_properties(${program}_version PROPERTIES PASS_REGULAR_EXPRESSION "^${program} [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  set_tests_properties(${program}_unknown_option PROPERTIES
    PASS_REGULAR_EXPRESSION "${program}: unknown option --bogus\nusage: ${program}" ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  set_tests_properties(${program}_help ${program}_version ${program}_unknown_option PROPERTIES
    LABELS ${label} TIMEOUT 30)
endfunction()
