# Fails when a front end that works without a screen reaches one: a file under FRONT_END
# including a header of a screen folder of src/, or LIBRARIES (the libraries the front end
# links, directly or through others) holding a screen folder's library:
# cmake -DFRONT_END=<folder> -DLIBRARIES=<a,b> -P check_front_end.cmake
# OTHER_FRONT_ENDS (a,b), when given: libraries of other front ends, which it must not link
# either (their logic belongs in the engine).
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
string(REPLACE "," ";" LIBRARIES "${LIBRARIES}")
if(NOT LIBRARIES)
  message(FATAL_ERROR "No libraries given: the link line of the front end was not found")
endif()

set(faults "")
file(GLOB_RECURSE files ${FRONT_END}/*.h ${FRONT_END}/*.cpp)
foreach(path ${files})
  file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([A-Za-z0-9_]+)/.*$" "\\1" target "${line}")
    if(target IN_LIST korva_screen_folders)
      file(RELATIVE_PATH shown ${FRONT_END} ${path})
      list(APPEND faults "${shown}: includes ${target}/, a screen folder")
    endif()
  endforeach()
endforeach()
foreach(folder ${korva_screen_folders})
  if(korva_${folder} IN_LIST LIBRARIES)
    list(APPEND faults "links korva_${folder}, a screen library")
  endif()
endforeach()

string(REPLACE "," ";" OTHER_FRONT_ENDS "${OTHER_FRONT_ENDS}")
foreach(library ${OTHER_FRONT_ENDS})
  if(library IN_LIST LIBRARIES)
    list(APPEND faults "links ${library}, another front end's code")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "A front end without a screen reaches one:\n${text}")
endif()
message(STATUS "No screen folder is included and no screen library linked")
