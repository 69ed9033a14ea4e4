# Run by CPack on the staged package: the programs and korvanpc's PDF module lose the compiler's
# notes (.comment), which Debian's packaging tools remove as well.
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*
     ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/lib/korvantis/*.so)
foreach(program ${programs})
  execute_process(COMMAND strip --remove-section=.comment ${program} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
