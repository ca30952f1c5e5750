# The program table: each tarn_add_program line of programs/CMakeLists.txt describes one program,
# and everything that needs the list of programs (build, tests, gallery, web index, Windows
# folder, benchmark, scripts/run.sh --help) takes it from here. The build (tarnAddProgram.cmake)
# and the listing without a build tree (tarnListPrograms.cmake) both read a line through
# tarn_describe_program, so they cannot disagree.
#
#   tarn_add_program(NAME [SOURCES file...] [PICTURES file...] [PICTURES_FROM target...]
#                    [LIBRARIES target...] [STILL_FRAME n] [ANIMATION first step count]
#                    [DESCRIPTION "one line"])
#
# SOURCES: relative to programs/NAME/; main.cpp by default, or main.c when only that exists
# (.c files compile as C). PICTURES: files the program opens by bare name, relative to
# programs/NAME/. PICTURES_FROM: targets that make those pictures at build time. LIBRARIES:
# targets linked besides tarn (OpenGL::GLU, GLUT::GLUT). STILL_FRAME: the frame its pictures
# show (1 unless told). ANIMATION: the program moves; its animation is COUNT frames from FIRST,
# STEP frames apart. DESCRIPTION: what it shows, in one line; by default the first sentence of
# the main source's header comment. The caption is read from the main source's
# tarnCreateWindow("...") call.

set(TARN_PROGRAM_ONE_VALUE STILL_FRAME DESCRIPTION)
set(TARN_PROGRAM_MULTI_VALUE SOURCES PICTURES PICTURES_FROM LIBRARIES ANIMATION)

# Reads the header comment of a source: its leading // lines joined, up to the first full stop,
# without a leading "NAME: ".
function(tarn_header_sentence out name file)
  file(STRINGS ${file} lines)
  set(text "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^//")
      break()
    endif()
    string(REGEX REPLACE "^// ?" "" line "${line}")
    string(APPEND text " ${line}")
  endforeach()
  string(STRIP "${text}" text)
  string(REGEX REPLACE "^${name}: " "" text "${text}")
  string(FIND "${text}" ". " dot)
  if(dot GREATER -1)
    string(SUBSTRING "${text}" 0 ${dot} text)
  endif()
  string(REGEX REPLACE "\\.$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Parses one tarn_add_program line of the folder programs_dir into tarn_program_* variables of
# the caller: sources and pictures (absolute paths), pictures_from, libraries, caption,
# description, still, animation (empty, or first;step;count) and line, the table's tab-separated
# line for it.
function(tarn_describe_program programs_dir name)
  cmake_parse_arguments(ARG "" "${TARN_PROGRAM_ONE_VALUE}" "${TARN_PROGRAM_MULTI_VALUE}"
                        ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tarn_add_program(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(folder ${programs_dir}/${name})
  if(NOT ARG_SOURCES)
    if(NOT EXISTS ${folder}/main.cpp AND EXISTS ${folder}/main.c)
      set(ARG_SOURCES main.c)
    else()
      set(ARG_SOURCES main.cpp)
    endif()
  endif()
  set(sources)
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${folder}/${source})
    endif()
    list(APPEND sources ${source})
  endforeach()
  set(pictures)
  set(picture_names)
  foreach(picture IN LISTS ARG_PICTURES)
    if(NOT IS_ABSOLUTE ${picture})
      set(picture ${folder}/${picture})
    endif()
    list(APPEND pictures ${picture})
    get_filename_component(file ${picture} NAME)
    list(APPEND picture_names ${file})
  endforeach()

  # The main source is the one that opens the window: it holds the caption.
  set(caption "")
  set(main "")
  foreach(source IN LISTS sources)
    if(EXISTS ${source})
      file(READ ${source} text)
      if(text MATCHES "tarnCreateWindow\\(\"([^\"]*)\"")
        set(caption "${CMAKE_MATCH_1}")
        set(main ${source})
        break()
      endif()
    endif()
  endforeach()
  if(NOT main)
    list(GET sources 0 main)
  endif()
  set(description "${ARG_DESCRIPTION}")
  if(description STREQUAL "" AND EXISTS ${main})
    tarn_header_sentence(description ${name} ${main})
  endif()

  set(still 1)
  if(DEFINED ARG_STILL_FRAME)
    set(still ${ARG_STILL_FRAME})
  endif()
  if(NOT still MATCHES "^[0-9]+$")
    message(FATAL_ERROR "tarn_add_program(${name}): STILL_FRAME must be a frame number")
  endif()
  list(LENGTH ARG_ANIMATION count)
  if(NOT (count EQUAL 0 OR count EQUAL 3) OR NOT "${ARG_ANIMATION}" MATCHES "^[0-9;]*$")
    message(FATAL_ERROR "tarn_add_program(${name}): ANIMATION takes three frame numbers: "
                        "first step count")
  endif()

  set(line "${name}\tprograms/${name}\t${caption}\t${description}\t${still}")
  foreach(field "${ARG_ANIMATION}" "${picture_names}" "${ARG_LIBRARIES}")
    if(field STREQUAL "")
      set(field "-")
    endif()
    string(REPLACE ";" " " field "${field}")
    string(APPEND line "\t${field}")
  endforeach()

  foreach(var sources pictures caption description still line)
    set(tarn_program_${var} "${${var}}" PARENT_SCOPE)
  endforeach()
  set(tarn_program_pictures_from "${ARG_PICTURES_FROM}" PARENT_SCOPE)
  set(tarn_program_libraries "${ARG_LIBRARIES}" PARENT_SCOPE)
  set(tarn_program_animation "${ARG_ANIMATION}" PARENT_SCOPE)
endfunction()
