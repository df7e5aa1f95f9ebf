# Build settings shared by every target of the project.

if(VELMARK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

# Warnings for our own code (third-party headers come in as system includes).
function(velmark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VELMARK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# velmark_expose(target folder): the include root through which `target`
# and whatever links it find the headers of `folder` (a path from the
# repository root, spelled as the includes spell it). Each library has a
# root of its own in the build tree holding one link, named like the folder,
# to its source folder; nothing exports the repository root, so a layer
# finds only the headers of the libraries it links and an include that
# points elsewhere fails to compile, whichever spelling it uses.
function(velmark_expose target folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# velmark_library(name SOURCES ... [DEPS ...]): a static library of the
# project, exposing the folder it is declared in (velmark_expose).
function(velmark_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  velmark_expose(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  velmark_warnings(${name})
endfunction()

# velmark_test(name [SERIAL] SOURCES ... [DEPS ...]): a GoogleTest executable
# whose tests CTest discovers when it runs (not at build time, so sanitizer
# builds stay quick to build). SERIAL tests run with nothing beside them:
# those that load the whole machine.
function(velmark_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  velmark_warnings(${name})
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "VELMARK_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data" RUN_SERIAL ${serial})
endfunction()

# Adds every child folder of the current source folder that has a CMakeLists,
# in name order, so new test folders join without editing their parent.
macro(velmark_add_child_dirs)
  file(GLOB _velmark_children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _velmark_children)
  foreach(_velmark_child ${_velmark_children})
    if(IS_DIRECTORY ${_velmark_child} AND EXISTS ${_velmark_child}/CMakeLists.txt)
      add_subdirectory(${_velmark_child})
    endif()
  endforeach()
endmacro()

# velmark_fuzz_target(name DEPS ...): a libFuzzer executable from name.cpp,
# with AddressSanitizer and UndefinedBehaviorSanitizer.
function(velmark_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  velmark_warnings(${name})
endfunction()

# velmark_testing_library(name SOURCES ... [DEPS ...]): a library that only
# tests, demos and benchmarks may link (the toolkit's testing driver, the
# fake kernel). velmark_check_product_links() refuses any product that
# reaches one.
function(velmark_testing_library name)
  velmark_library(${name} ${ARGN})
  set_property(TARGET ${name} PROPERTY VELMARK_TESTING ON)
endfunction()

# The libraries `target` links, directly and through every library it links.
function(_velmark_linked_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(usage ${current} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    foreach(link ${links})
      # A static library's private links come back as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a product target links a testing library,
# directly or through another library.
function(velmark_check_product_links)
  foreach(product ${ARGN})
    if(NOT TARGET ${product})
      continue()
    endif()
    _velmark_linked_closure(${product} linked)
    foreach(library ${linked})
      get_target_property(testing ${library} VELMARK_TESTING)
      if(testing)
        message(FATAL_ERROR "${product} links the testing library ${library}; only tests, demos and benchmarks may")
      endif()
    endforeach()
  endforeach()
endfunction()
