# How the two programs are compiled and linked to keep their resident memory small (measured by
# bench/program_memory.sh). Most of a session's resident set is library code mapped in: the C++
# runtime linked in as a shared library costs about 1.6 MB, of which the programs use a fraction.
#
# - Their libraries are compiled with a section per function and per variable, so that the link
#   drops what the programs never reach (--gc-sections).
# - libstdc++ and libgcc are linked in statically, only the parts the programs use.
# - Relative relocations are packed (DT_RELR) where the linker can: a smaller table to read at
#   start-up.
# - --as-needed: a library the command line names but the programs do not use (the form library
#   of the curses find module) is not loaded.
#
# The sanitizer build links as before: the sanitizer runtimes expect the shared C++ runtime.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" KORVA_HAVE_PACKED_RELOCS)

# The korva_ libraries `target` links, directly or through others, added to the list `out`.
function(korva_linked_libraries target out)
  set(found ${${out}})
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(library ${links})
    if(TARGET ${library} AND library MATCHES "^korva_|^korvanpc_" AND NOT library IN_LIST found)
      list(APPEND found ${library})
      korva_linked_libraries(${library} found)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# korva_program_link(<program>): the options above for <program>, and the section options for
# the korva_ libraries it is made of.
function(korva_program_link program)
  set(libraries)
  korva_linked_libraries(${program} libraries)
  foreach(library ${libraries})
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_compile_options(${library} PRIVATE -ffunction-sections -fdata-sections)
    endif()
  endforeach()
  target_compile_options(${program} PRIVATE -ffunction-sections -fdata-sections)
  target_link_options(${program} PRIVATE -Wl,--as-needed -Wl,--gc-sections)
  if(NOT KORVA_SANITIZE)
    target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  if(KORVA_HAVE_PACKED_RELOCS)
    target_link_options(${program} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
