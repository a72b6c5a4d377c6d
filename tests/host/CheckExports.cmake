# Fails unless the module's dynamic symbol table defines exactly plugMain and
# SetLogCallback. Run as: cmake -DNM=... -DMODULE=... -P CheckExports.cmake
execute_process(COMMAND "${NM}" -D --defined-only "${MODULE}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND names "${name}")
endforeach()
list(SORT names)
if(NOT names STREQUAL "SetLogCallback;plugMain")
  message(FATAL_ERROR "exported symbols are [${names}], expected [SetLogCallback;plugMain]")
endif()
message(STATUS "exports: ${names}")
