# Helpers shared by every folder's CMakeLists.txt.
#
# velmora_library(<name> [HOST|PROGRAM_ONLY] [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
#   Builds the static library velmora_<name> from the *.cpp files of the
#   calling folder. DEPS and PRIVATE_DEPS name only libraries of the folder's
#   own layer or lower ones (tools/layers.txt); velmora_finish_aggregates
#   fails the configuration otherwise, so a layering fault fails the build. HOST libraries belong to the platform stand-in and are the
#   only ones allowed to link SDL2, ENet or FFmpeg (always PRIVATE, so their
#   headers never reach game code). PROGRAM_ONLY sources are compiled into each
#   program that links the target and never join velmora_core (for symbols
#   that replace the runtime's own, such as operator new, which a static
#   library member would lose to the runtime's definition). Every other
#   library joins velmora_core.
#
# velmora_test(<name> DEPS <targets>...)
#   Builds the GoogleTest program test_<name> from the *.cpp files of the
#   calling folder (with VELMORA_TEST_CODE_FLAGS, if set) and registers its
#   test suites with CTest, one test each (velmora_add_suites).

set_property(GLOBAL PROPERTY VELMORA_CORE_LIBS "")
set_property(GLOBAL PROPERTY VELMORA_HOST_LIBS "")

function(velmora_library name)
  cmake_parse_arguments(ARG "HOST;PROGRAM_ONLY" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(target velmora_${name})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY VELMORA_ALL_LIBS ${target})
  set_property(GLOBAL PROPERTY VELMORA_FOLDER_${target} ${folder})
  set_property(GLOBAL PROPERTY VELMORA_LINKS_${target} ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  if(ARG_PROGRAM_ONLY)
    add_library(${target} INTERFACE)
    target_sources(${target} INTERFACE ${sources})
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} Threads::Threads)
  endif()
  if(ARG_HOST)
    set_property(GLOBAL APPEND PROPERTY VELMORA_HOST_LIBS ${target})
  else()
    set_property(GLOBAL APPEND PROPERTY VELMORA_CORE_LIBS ${target})
  endif()
endfunction()

# The layer of a folder of src/: the nearest listed folder of the table,
# itself or a parent. Empty when none is listed.
function(velmora_layer_of folder out)
  set(path ${folder})
  while(NOT path STREQUAL "")
    get_property(layer GLOBAL PROPERTY VELMORA_LAYER_OF_${path})
    if(layer)
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
    string(FIND "${path}" "/" slash REVERSE)
    if(slash LESS 0)
      break()
    endif()
    string(SUBSTRING "${path}" 0 ${slash} path)
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Every library may link only libraries of its own layer or lower ones, or
# those the table's exception names for its layer (a header named there
# grants the library of its folder).
function(velmora_check_layers)
  set(table ${CMAKE_SOURCE_DIR}/tools/layers.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} lines)
  set(exceptions "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    if(line MATCHES "^[ \t]*([0-9]+)[ \t]+([^ \t]+)")
      set_property(GLOBAL PROPERTY VELMORA_LAYER_OF_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
    elseif(line MATCHES "^[ \t]*except[ \t]+([0-9]+)[ \t]+([^ \t]+)")
      set(from ${CMAKE_MATCH_1})
      set(path ${CMAKE_MATCH_2})
      if(path MATCHES "\\.[a-z]+$")
        get_filename_component(path ${path} DIRECTORY)
      endif()
      list(APPEND exceptions "${from}:${path}")
    endif()
  endforeach()
  get_property(libs GLOBAL PROPERTY VELMORA_ALL_LIBS)
  set(faults "")
  foreach(lib IN LISTS libs)
    get_property(folder GLOBAL PROPERTY VELMORA_FOLDER_${lib})
    velmora_layer_of(${folder} own)
    if(own STREQUAL "")
      string(APPEND faults "\n  ${lib}: folder src/${folder} has no layer in tools/layers.txt")
      continue()
    endif()
    get_property(links GLOBAL PROPERTY VELMORA_LINKS_${lib})
    foreach(dep IN LISTS links)
      if(NOT dep IN_LIST libs)
        continue()
      endif()
      get_property(dep_folder GLOBAL PROPERTY VELMORA_FOLDER_${dep})
      velmora_layer_of(${dep_folder} theirs)
      if(theirs STREQUAL "" OR theirs LESS_EQUAL own)
        continue()
      endif()
      set(granted FALSE)
      foreach(exception IN LISTS exceptions)
        string(REPLACE ":" ";" parts "${exception}")
        list(GET parts 0 from)
        list(GET parts 1 prefix)
        if(from EQUAL own AND (dep_folder STREQUAL prefix OR dep_folder MATCHES "^${prefix}/"))
          set(granted TRUE)
        endif()
      endforeach()
      if(NOT granted)
        string(APPEND faults "\n  ${lib} (src/${folder}, layer ${own}) links ${dep} (src/${dep_folder}, layer ${theirs})")
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Libraries link upwards, against tools/layers.txt:${faults}")
  endif()
endfunction()

function(velmora_finish_aggregates)
  velmora_check_layers()
  get_property(core GLOBAL PROPERTY VELMORA_CORE_LIBS)
  get_property(host GLOBAL PROPERTY VELMORA_HOST_LIBS)
  add_library(velmora_core INTERFACE)
  target_link_libraries(velmora_core INTERFACE ${core})
  add_library(velmora_host INTERFACE)
  target_link_libraries(velmora_host INTERFACE ${host})
endfunction()

# What every test's environment loses or gets, whatever the terminal ctest
# (or test.sh) runs in: the caller's display and desktop bus are hidden.
# SDL's video start, even on its dummy driver, opens the desktop bus; with
# a display and no bus address the bus library looks for a bus through the
# X display and keeps a buffer of that search, which the leak checker
# reports. A test that wants a display or a bus sets its own.
set(VELMORA_TEST_ENVIRONMENT_CHANGES
    "DISPLAY=unset:" "WAYLAND_DISPLAY=unset:" "DBUS_SESSION_BUS_ADDRESS=set:disabled:")

# Gives every test the calling folder registered with add_test() the
# changes above (the test programs' suites get them where they are
# registered, velmora_add_suites).
function(velmora_hide_desktop)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${VELMORA_TEST_ENVIRONMENT_CHANGES})
  endif()
endfunction()

function(velmora_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(VELMORA_TEST_CODE_FLAGS)
    separate_arguments(test_code_flags UNIX_COMMAND "${VELMORA_TEST_CODE_FLAGS}")
    target_compile_options(${target} PRIVATE ${test_code_flags})
  endif()
  # A position-independent sanitized test program spends about a fifth of
  # its start (which every suite's run pays) relocating itself: the test
  # programs are linked at a fixed address.
  target_link_options(${target} PRIVATE -no-pie)
  if(VELMORA_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  # Tests find generated fixtures and tools relative to their own work folder.
  velmora_add_suites(${target} "" ""
    "VELMORA_HEADLESS=1;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# Registers the tests of test_<name> matching `filter` (a gtest filter) once
# more for each of 1, 3 and 8 drawing threads: pictures the 3D device draws
# must come out the same, bit for bit, whatever the count.
function(velmora_test_thread_counts name filter)
  foreach(threads 1 3 8)
    velmora_add_suites(test_${name} "threads${threads}." "${filter}"
      "VELMORA_HEADLESS=1;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;VELMORA_RENDER_THREADS=${threads}")
  endforeach()
endfunction()

# Registers with CTest one test for each test suite of the program `target`
# (its cases matching `filter`, a gtest filter, or all when it is empty),
# named `prefix` and the suite's name, run in the target's build folder
# with `environment` and without the caller's display and desktop bus
# (VELMORA_TEST_ENVIRONMENT_CHANGES). The program lists its suites each time it is linked
# (cmake/VelmoraTestSuites.cmake); listing a large sanitized test program
# can take a minute on a busy machine, so the listing is given five.
function(velmora_add_suites target prefix filter environment)
  string(MAKE_C_IDENTIFIER "${target}_${prefix}" stem)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${stem}suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${stem}include.cmake)
  set(script ${CMAKE_SOURCE_DIR}/cmake/VelmoraTestSuites.cmake)
  string(REPLACE ";" "|" environment "${environment}")
  string(REPLACE ";" "|" changes "${VELMORA_TEST_ENVIRONMENT_CHANGES}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}>
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D PREFIX=${prefix} -D FILTER=${filter}
            -D ENVIRONMENT=${environment} -D ENVIRONMENT_CHANGES=${changes} -D TIMEOUT=300
            -D CTEST_FILE=${ctest_file} -P ${script}
    VERBATIM)
  # A change of the listing script lists the suites again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  file(WRITE ${include_file}
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_${prefix}NOT_BUILT]==] [==[${target}_${prefix}NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

