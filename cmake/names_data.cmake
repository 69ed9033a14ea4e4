# The name lists of data/names/ compiled in: a folder per culture and the handles, written to
# OUTPUT as the source the roster's name generator reads (roster/names.cpp).
function(korva_names_source output)
  set(name_cultures english german nordic)
  set(src "// Made by the build from data/names/.\n#include <cstddef>\n#include <string_view>\n\n")
  string(APPEND src "namespace roster {\n\n")
  string(APPEND src "struct CultureText {\n  std::string_view name, male, female, family;\n};\n"
         "extern const CultureText kCultureTexts[];\nextern const size_t kCultureCount;\n"
         "extern const std::string_view kHandles;\n\nconst CultureText kCultureTexts[] = {\n")
  foreach(culture ${name_cultures})
    set(folder ${PROJECT_SOURCE_DIR}/data/names/${culture})
    foreach(list given_male given_female family)
      set(path ${folder}/${list}.txt)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
      file(READ ${path} text)
      set(${list} "R\"names(${text})names\"")
    endforeach()
    string(APPEND src "    {\"${culture}\", ${given_male}, ${given_female}, ${family}},\n")
  endforeach()
  list(LENGTH name_cultures culture_count)
  set(path ${PROJECT_SOURCE_DIR}/data/names/handles.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  file(READ ${path} handles)
  string(APPEND src "};\nconst size_t kCultureCount = ${culture_count};\n"
         "const std::string_view kHandles = R\"names(${handles})names\";\n")
  string(APPEND src "\n}  // namespace roster\n")
  file(CONFIGURE OUTPUT ${output} CONTENT "${src}")
endfunction()
