# Fails when a file under SOURCE_DIR/src includes a header of a folder above its own (or of
# another folder on its own level): cmake -DSOURCE_DIR=<root> -P check_layers.cmake
# Levels, lowest first; a folder may include its own headers and those of lower levels.
set(levels
    "text"
    "platform"
    "console,editions,config"
    "errors,generation,sheet"
    "print,help,storage"
    "formats"
    "shell"
    "apps")

set(index 0)
foreach(level ${levels})
  string(REPLACE "," ";" folders "${level}")
  foreach(folder ${folders})
    set(level_of_${folder} ${index})
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

file(GLOB folders RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(faults "")
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${folder})
    continue()
  endif()
  if(NOT DEFINED level_of_${folder})
    list(APPEND faults "src/${folder}: a folder without a level (add it to cmake/check_layers.cmake)")
    continue()
  endif()
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(path ${files})
    file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([A-Za-z0-9_]+)/.*$" "\\1" target "${line}")
      if(target STREQUAL folder)
        continue()
      endif()
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${path})
      if(NOT DEFINED level_of_${target})
        list(APPEND faults "${shown}: includes ${target}/, which is no folder of src/")
      elseif(NOT level_of_${target} LESS level_of_${folder})
        list(APPEND faults "${shown}: ${folder}/ includes ${target}/, which is not below it")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
message(STATUS "Every include runs down the layers")
