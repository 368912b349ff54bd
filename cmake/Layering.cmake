# The layering checks (label `layering`), from what CMake itself knows, so that
# a new module, area or dependency needs nothing here:
# - layering_includes (cmake/CheckLayering.py): every `#include "module/..."` of
#   every module, tests included, names a module that the including target
#   links, directly or through a public dependency; no control library
#   (kova_library(... CONTROL)) depends on commongui, netpost or QtNetwork, even
#   privately; every module uses only modules listed before it in KOVA_MODULES,
#   and README.md lists them in that order; every area of kovadesk links and
#   includes other areas only along the areas' arrows (AREA_ARROWS there), and
#   a program's library only through its adapter area.
# - layering_arrows (cmake/tests/CheckLayeringTest.py): that check of the areas
#   on a small tree of its own, failing on links and includes off the arrows.
# - layering_headers: every header that is not a test's compiles alone (a file
#   that includes only it), with the compile options of the target that owns it.

# kova_layering_checks(MODULES module ...): called once, after every module was added.
function(kova_layering_checks)
  if(KOVA_FUZZ OR KOVA_SANITIZE OR KOVA_TSAN)
    return()
  endif()
  cmake_parse_arguments(K "" "" "MODULES" ${ARGN})
  find_package(Python3 QUIET COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    message(STATUS "layering checks: no Python 3, skipped")
    return()
  endif()

  # Every target of the modules' folders with its folder, sources and links.
  set(data "# kova-layering 1\nroot\t${PROJECT_SOURCE_DIR}\nmodules\t${K_MODULES}\n")
  set(imported)
  kova_module_targets(targets ${K_MODULES})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(files)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${source})
        set(source ${source_dir}/${source})
      endif()
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      if(NOT relative MATCHES "^\\.\\./" AND EXISTS ${source} AND source MATCHES "\\.(cpp|h)$")
        list(APPEND files ${relative})
      endif()
    endforeach()
    file(RELATIVE_PATH relative_dir ${PROJECT_SOURCE_DIR} ${source_dir})
    get_target_property(control ${target} KOVA_CONTROL_LIBRARY)
    set(links)
    set(interface)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${target} ${property})
      set(resolved)
      foreach(value IN LISTS values)
        _kova_layering_resolve("${value}" name)
        if(name)
          list(APPEND resolved ${name})
        endif()
        string(REGEX REPLACE "^-" "" plain "${name}")
        if(plain AND TARGET ${plain})
          get_target_property(is_imported ${plain} IMPORTED)
          if(is_imported)
            list(APPEND imported ${plain})
          endif()
        endif()
      endforeach()
      if(property STREQUAL "LINK_LIBRARIES")
        set(links ${resolved})
      else()
        set(interface ${resolved})
      endif()
    endforeach()
    string(APPEND data "target\t${target}\t${type}\t${relative_dir}\t${control}\t${files}\t${links}\t${interface}\n")
  endforeach()
  # The imported targets (Qt, the test framework) with what they bring along.
  set(seen_imported)
  while(imported)
    list(POP_FRONT imported name)
    if(name IN_LIST seen_imported)
      continue()
    endif()
    list(APPEND seen_imported ${name})
    get_target_property(values ${name} INTERFACE_LINK_LIBRARIES)
    set(resolved)
    foreach(value IN LISTS values)
      _kova_layering_resolve("${value}" dependency)
      string(REGEX REPLACE "^-" "" dependency "${dependency}")
      if(dependency AND TARGET ${dependency})
        list(APPEND resolved ${dependency})
        list(APPEND imported ${dependency})
      endif()
    endforeach()
    string(APPEND data "imported\t${name}\t${resolved}\n")
  endwhile()
  set(data_file ${PROJECT_BINARY_DIR}/kova-layering.txt)
  file(WRITE ${data_file}.new "${data}")
  file(COPY_FILE ${data_file}.new ${data_file} ONLY_IF_DIFFERENT)

  add_test(NAME layering_includes
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.py ${data_file})
  set_tests_properties(layering_includes PROPERTIES LABELS layering)
  add_test(NAME layering_arrows COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/tests/CheckLayeringTest.py)
  set_tests_properties(layering_arrows PROPERTIES LABELS layering)

  # Each header alone: a generated file that includes only it, compiled with
  # the options of the header's owner (the target that compiles the header's
  # own .cpp, or lists it); one object library per owner, built only by the test.
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.py ${data_file} --header-owners
    OUTPUT_VARIABLE header_owners RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake/CheckLayering.py --header-owners failed")
  endif()
  string(REPLACE "\n" ";" header_owners "${header_owners}")
  set(check_targets)
  foreach(line IN LISTS header_owners)
    if(NOT line MATCHES "^([^ ]+) (.+)$")
      continue()
    endif()
    set(owner ${CMAKE_MATCH_1})
    set(header ${CMAKE_MATCH_2})
    string(MAKE_C_IDENTIFIER "${header}" stem)
    set(source ${PROJECT_BINARY_DIR}/layering/${stem}.cpp)
    set(text "#include \"${header}\"\n")
    if(EXISTS ${source})
      file(READ ${source} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${source} "${text}")
    endif()
    set(old)
    list(APPEND headers_of_${owner} ${source})
    list(APPEND check_owners ${owner})
  endforeach()
  list(REMOVE_DUPLICATES check_owners)
  foreach(owner IN LISTS check_owners)
    set(check kova_headers_${owner})
    add_library(${check} OBJECT EXCLUDE_FROM_ALL ${headers_of_${owner}})
    target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${owner},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${owner},COMPILE_DEFINITIONS>)
    target_compile_options(${check} PRIVATE $<TARGET_PROPERTY:${owner},COMPILE_OPTIONS>)
    set_target_properties(${check} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTORCC OFF
      POSITION_INDEPENDENT_CODE ON)
    list(APPEND check_targets ${check})
  endforeach()
  add_custom_target(kova_header_check DEPENDS ${check_targets})
  # The build runs inside the test, as many jobs at once as it holds processors.
  add_test(NAME layering_headers
    COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target kova_header_check --parallel 2)
  # The header build may run CMake again, which rewrites the data file: the
  # include check reads it first.
  set_tests_properties(layering_headers PROPERTIES LABELS layering PROCESSORS 2 DEPENDS layering_includes)
endfunction()

# A link item as the name of a target: an alias as the target it names, and
# $<LINK_ONLY:x> (a static library's private dependency) as "-x".
function(_kova_layering_resolve value result)
  set(prefix "")
  if(value MATCHES "^\\$<LINK_ONLY:(.+)>$")
    set(value ${CMAKE_MATCH_1})
    set(prefix "-")
  endif()
  if(value MATCHES "^\\$<" OR value MATCHES "^-")
    set(${result} "" PARENT_SCOPE)
    return()
  endif()
  if(TARGET ${value})
    get_target_property(aliased ${value} ALIASED_TARGET)
    if(aliased)
      set(value ${aliased})
    endif()
  endif()
  set(${result} "${prefix}${value}" PARENT_SCOPE)
endfunction()
