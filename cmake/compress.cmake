# Build step: writes IN to OUT compressed as Debian packages carry their manual pages and
# changelog (gzip -9n: the most compression and no name or time stamp, so the same input always
# gives the same bytes). With VERSION, IN is a manual page whose .TH line then names that
# version: cmake -DIN=... -DOUT=... [-DVERSION=...] -P compress.cmake
file(READ ${IN} text)
if(DEFINED VERSION)
  set(before "${text}")
  string(REGEX REPLACE "^(\\.TH [^\"\n]*\"[^\"\n]*\") \"Korvantis [^\"\n]*\""
                       "\\1 \"Korvantis ${VERSION}\"" text "${text}")
  if(text STREQUAL before AND NOT text MATCHES "^\\.TH [^\n]*\"Korvantis ${VERSION}\"")
    message(FATAL_ERROR "${IN}: the first line is not .TH NAME 1 \"DATE\" \"Korvantis ...\"")
  endif()
endif()
file(WRITE ${OUT}.plain "${text}")
execute_process(COMMAND gzip -9n -c ${OUT}.plain OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
file(REMOVE ${OUT}.plain)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${IN}: ${status}")
endif()
