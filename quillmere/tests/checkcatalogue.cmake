# Fails when the German catalogue is not up to date with the sources: lupdate, run over a copy,
# must neither add nor drop a text, and no text may be left untranslated.
#
#   cmake -DPROJECT=<.lupdate/..._project.cmake> -DGENERATOR=<GenerateLUpdateProject.cmake>
#         -DLUPDATE=<lupdate> -DCATALOGUE=<tamsk_de.ts> -DWORK=<folder> -P checkcatalogue.cmake
file(MAKE_DIRECTORY "${WORK}")
set(copy "${WORK}/tamsk_de.ts")
file(COPY_FILE "${CATALOGUE}" "${copy}")
file(READ "${PROJECT}" project)
string(REGEX REPLACE "set\\(lupdate_translations [^\n]*" "set(lupdate_translations \"${copy}\")"
    project "${project}")
file(WRITE "${WORK}/project.cmake" "${project}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -DIN_FILE=${WORK}/project.cmake -DOUT_FILE=${WORK}/project.json
            -P "${GENERATOR}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not write the lupdate project")
endif()
execute_process(
    COMMAND "${LUPDATE}" -project "${WORK}/project.json" -no-obsolete -locations none
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed:\n${output}")
endif()
file(READ "${CATALOGUE}" before)
file(READ "${copy}" after)
if(NOT before STREQUAL after)
    message(FATAL_ERROR "${CATALOGUE} is out of date with the sources; build the target "
        "quillmere_lupdate and translate what it adds.\n${output}")
endif()
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"unfinished\"" unfinished
    "${after}")
if(unfinished)
    message(FATAL_ERROR "untranslated texts in ${CATALOGUE}:\n${unfinished}")
endif()
message(STATUS "${CATALOGUE} holds every text of the sources, translated")
