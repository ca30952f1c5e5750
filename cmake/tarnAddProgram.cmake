# tarn_add_program: builds one program of programs/ and enters it in the program table
# (tarnProgramTable.cmake says what a line may hold). A desktop program is placed in its own
# folder of the build tree together with copies of the picture files it opens by bare name, so
# it runs from there; a copy is renewed whenever its picture changes. The web build makes
# NAME.html (+ .js, .wasm, .data) instead, with the pictures packed into NAME.data.
#
# At the end of programs/ the table is written for what reads it outside CMake:
# programs/tarn_programs.tsv (a header row of the column names, then the lines that
# tarnListPrograms.cmake prints: for the scripts and the web pages' scripts) and
# programs/tarn_programs.h (for C++: tests and benchmark). Inside CMake, the global property
# TARN_PROGRAMS lists the names in table order, and TARN_PROGRAM_<NAME>_<FIELD> holds CAPTION,
# WIDTH, HEIGHT, DESCRIPTION, STILL, ANIMATION, SOURCES and PICTURES (absolute paths),
# LIBRARIES, SILENT ("yes" or empty) and DEFAULTED (the facts the table gave a default).
include(${CMAKE_CURRENT_LIST_DIR}/tarnProgramTable.cmake)

function(tarn_add_program name)
  tarn_describe_program(${CMAKE_CURRENT_SOURCE_DIR} ${name} ${ARGN})
  foreach(warning IN LISTS tarn_program_warnings)
    message(WARNING "${warning}")
  endforeach()
  add_executable(${name} ${tarn_program_sources})
  target_link_libraries(${name} PRIVATE tarn::tarn ${tarn_program_libraries})

  get_property(names GLOBAL PROPERTY TARN_PROGRAMS)
  if(name IN_LIST names)
    message(FATAL_ERROR "tarn_add_program(${name}) is given twice")
  endif()
  if(NOT names)
    cmake_language(DEFER CALL tarn_write_program_table)
  endif()
  set_property(GLOBAL APPEND PROPERTY TARN_PROGRAMS ${name})
  foreach(field caption width height description still animation sources pictures libraries silent
                defaulted line)
    string(TOUPPER ${field} key)
    set_property(GLOBAL PROPERTY TARN_PROGRAM_${name}_${key} "${tarn_program_${field}}")
  endforeach()

  if(TARN_PLATFORM_ADD_PROGRAM) # the platform builds it its own way (the browser: a page)
    cmake_language(CALL ${TARN_PLATFORM_ADD_PROGRAM} ${name} PICTURES ${tarn_program_pictures})
    return()
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(copies)
  foreach(picture IN LISTS tarn_program_pictures)
    get_filename_component(file ${picture} NAME)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${name}/${file})
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${picture} ${copy}
      DEPENDS ${picture} ${tarn_program_pictures_from}
      VERBATIM)
    list(APPEND copies ${copy})
  endforeach()
  if(copies)
    add_custom_target(${name}_pictures ALL DEPENDS ${copies})
    add_dependencies(${name} ${name}_pictures)
  endif()
endfunction()

# Escapes text for a C string.
function(tarn_quote out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Writes the table's two files into the programs' build folder; the interface target
# tarn_program_table gives C++ sources its folder, for #include "tarn_programs.h".
function(tarn_write_program_table)
  get_property(names GLOBAL PROPERTY TARN_PROGRAMS)
  tarn_program_header(tsv)
  string(APPEND tsv "\n")
  set(header "// Made by the build from programs/CMakeLists.txt: the program table.\n")
  string(APPEND header "#ifndef TARN_PROGRAMS_H\n#define TARN_PROGRAMS_H\n\n")
  string(APPEND header "// One program: width and height those of its window, animationCount 0\n")
  string(APPEND header "// when it does not move; pictures, libraries and defaulted (the facts the\n")
  string(APPEND header "// table gave a default) space-separated, empty when none; silent when\n")
  string(APPEND header "// the program prints nothing.\n")
  string(APPEND header "struct TarnProgramInfo {\n    const char* name;\n    const char* caption;\n")
  string(APPEND header "    int width, height;\n")
  string(APPEND header "    const char* description;\n    int stillFrame;\n")
  string(APPEND header "    int animationFirst, animationStep, animationCount;\n")
  string(APPEND header "    const char* pictures;\n    const char* libraries;\n")
  string(APPEND header "    bool silent;\n    const char* defaulted;\n};\n\n")
  string(APPEND header "static const TarnProgramInfo tarnPrograms[] = {\n")
  foreach(name IN LISTS names)
    foreach(key CAPTION WIDTH HEIGHT DESCRIPTION STILL ANIMATION PICTURES LIBRARIES SILENT
                DEFAULTED LINE)
      get_property(${key} GLOBAL PROPERTY TARN_PROGRAM_${name}_${key})
    endforeach()
    string(APPEND tsv "${LINE}\n")
    set(first 0)
    set(step 0)
    set(count 0)
    if(ANIMATION)
      list(GET ANIMATION 0 first)
      list(GET ANIMATION 1 step)
      list(GET ANIMATION 2 count)
    endif()
    set(picture_names)
    foreach(picture IN LISTS PICTURES)
      get_filename_component(file ${picture} NAME)
      list(APPEND picture_names ${file})
    endforeach()
    string(REPLACE ";" " " picture_names "${picture_names}")
    string(REPLACE ";" " " LIBRARIES "${LIBRARIES}")
    tarn_quote(qname "${name}")
    tarn_quote(qcaption "${CAPTION}")
    tarn_quote(qdescription "${DESCRIPTION}")
    tarn_quote(qpictures "${picture_names}")
    tarn_quote(qlibraries "${LIBRARIES}")
    string(REPLACE ";" " " DEFAULTED "${DEFAULTED}")
    tarn_quote(qdefaulted "${DEFAULTED}")
    set(silent false)
    if(SILENT)
      set(silent true)
    endif()
    string(APPEND header "    {${qname}, ${qcaption}, ${WIDTH}, ${HEIGHT}, ${qdescription}, "
                         "${STILL}, ${first}, ${step}, ${count}, ${qpictures}, ${qlibraries}, "
                         "${silent}, ${qdefaulted}},\n")
  endforeach()
  string(APPEND header "};\n\n#endif\n")
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  # Written only when changed, so that what includes the header is not rebuilt for nothing.
  file(CONFIGURE OUTPUT ${dir}/tarn_programs.tsv CONTENT "${tsv}" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/tarn_programs.h CONTENT "${header}" @ONLY)
  add_library(tarn_program_table INTERFACE)
  target_include_directories(tarn_program_table INTERFACE ${dir})
endfunction()
