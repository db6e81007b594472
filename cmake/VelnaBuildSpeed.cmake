# Build time on few cores. A clean build compiles every source once and links some thirty programs
# against the static libraries, so these weigh most (scripts/measure-build.sh prints the figure):
#  - the libraries of src and the test programs compile in batches (unity build); -DVELNA_UNITY=OFF
#    compiles them file by file, which rebuilds less while editing one library
#  - the tests of a folder are one program (tests/CMakeLists.txt) with one precompiled header per kind
#  - moc reads the project's headers only (moc-project-only.sh.in)
#  - test and benchmark programs carry no debug info of their own and the tests compile at -O1: their code
#    is small and waits on the database; the libraries keep RelWithDebInfo's -O2 -g
#  - lld links when present (installed by the set-up script): a fraction of the time of the default linker
# Included before the folders, as the link option is taken by each target when it is made.

option(VELNA_UNITY "Compile the libraries of src and the test programs in batches (unity build)" ON)
set(VELNA_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a unity build")
# Options the test programs' own sources get in an optimised build (the libraries are unaffected).
set(VELNA_TEST_OPTIONS -O1 -g0 CACHE STRING "Compile options of the test programs in an optimised build")
set(VELNA_BENCH_OPTIONS -g0 CACHE STRING "Compile options of the benchmark programs in an optimised build")

# moc runs without the compiler's predefined macros and the system include folders (see the script).
option(VELNA_LEAN_MOC "Run moc on the project's headers only" ON)
if(VELNA_LEAN_MOC)
  set(CMAKE_AUTOMOC_COMPILER_PREDEFINES OFF)
  get_target_property(VELNA_REAL_MOC Qt6::moc IMPORTED_LOCATION)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-project-only.sh.in ${CMAKE_BINARY_DIR}/moc-project-only.sh @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

option(VELNA_LLD "Link with lld when present" ON)
if(VELNA_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VELNA_HAVE_LLD)
  if(VELNA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Every test program carries the libraries' debug info: compressed, the build folder is a third of its size.
include(CheckLinkerFlag)
check_linker_flag(CXX -Wl,--compress-debug-sections=zlib VELNA_HAVE_COMPRESSED_DEBUG)
if(VELNA_HAVE_COMPRESSED_DEBUG)
  add_link_options($<$<CONFIG:RelWithDebInfo,Debug>:-Wl,--compress-debug-sections=zlib>)
endif()

# Sources left out of the batches: file-scope using-directives for the search row enums (which would
# make the rows of the other searches ambiguous once files are compiled together) and for the row
# reports' cell helpers (rowcells::Cell against xlsx::Cell in a neighbour), and the cost-run
# files that still share helper names with their neighbours. A file-local helper of a batched library
# needs a name of its own (declare<Form>, <name>_<file>).
set(VELNA_UNITY_SKIP_LIBRARIES)
set(VELNA_UNITY_SKIP_SOURCES
  "(Fdenpyo_serch_sql|Fdenpyo_sql|Fsyukko_serch_sql|Fnippo_serch_sql|DaityoData|CostRun|AllocationRule|NippoReports|StockReports)\\.cpp$")

# Gives every target under dir (recursively) its build-time settings; called once all targets exist.
function(velna_apply_build_speed dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velna_apply_build_speed(${sub})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(bindir DIRECTORY ${dir} PROPERTY BINARY_DIR)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  set(optimised "$<CONFIG:RelWithDebInfo,Release,MinSizeRel>")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(automoc ${t} AUTOMOC)
    if(VELNA_LEAN_MOC AND automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-project-only.sh)
    endif()
    if(type STREQUAL "STATIC_LIBRARY" AND rel MATCHES "^src/" AND VELNA_UNITY AND NOT t IN_LIST VELNA_UNITY_SKIP_LIBRARIES)
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELNA_UNITY_BATCH_SIZE})
      get_target_property(sources ${t} SOURCES)
      list(FILTER sources INCLUDE REGEX "${VELNA_UNITY_SKIP_SOURCES}")
      list(TRANSFORM sources PREPEND ${dir}/)
      if(sources)
        set_source_files_properties(${sources} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    elseif(type STREQUAL "EXECUTABLE" AND rel MATCHES "^(tests|bench)(/|$)")
      if(rel MATCHES "^tests")
        target_compile_options(${t} PRIVATE "$<${optimised}:${VELNA_TEST_OPTIONS}>")
      else()
        target_compile_options(${t} PRIVATE "$<${optimised}:${VELNA_BENCH_OPTIONS}>")
      endif()
      # A test's moc output is included by its source, which leaves the generated collection file empty:
      # without this it would load the folder's precompiled header for nothing, once per program.
      set_source_files_properties(${bindir}/${t}_autogen/mocs_compilation.cpp DIRECTORY ${dir}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
