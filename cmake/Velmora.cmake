# Helpers shared by every folder's CMakeLists.txt.
#
# velmora_library(<name> [HOST|PROGRAM_ONLY] [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
#   Builds the static library velmora_<name> from the *.cpp files of the
#   calling folder. HOST libraries belong to the platform stand-in and are the
#   only ones allowed to link SDL2, ENet or FFmpeg (always PRIVATE, so their
#   headers never reach game code). PROGRAM_ONLY sources are compiled into each
#   program that links the target and never join velmora_core (for symbols
#   that replace the runtime's own, such as operator new, which a static
#   library member would lose to the runtime's definition). Every other
#   library joins velmora_core.
#
# velmora_test(<name> DEPS <targets>...)
#   Builds the GoogleTest program test_<name> from the *.cpp files of the
#   calling folder and registers its cases with CTest.

set_property(GLOBAL PROPERTY VELMORA_CORE_LIBS "")
set_property(GLOBAL PROPERTY VELMORA_HOST_LIBS "")

function(velmora_library name)
  cmake_parse_arguments(ARG "HOST;PROGRAM_ONLY" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(target velmora_${name})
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

function(velmora_finish_aggregates)
  get_property(core GLOBAL PROPERTY VELMORA_CORE_LIBS)
  get_property(host GLOBAL PROPERTY VELMORA_HOST_LIBS)
  add_library(velmora_core INTERFACE)
  target_link_libraries(velmora_core INTERFACE ${core})
  add_library(velmora_host INTERFACE)
  target_link_libraries(velmora_host INTERFACE ${host})
endfunction()

function(velmora_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Tests find generated fixtures and tools relative to their own work folder.
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VELMORA_HEADLESS=1;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

include(GoogleTest)
