# A sample base is copied where none is, and a user's own base of the same name stays as it is.
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/src/construct/shablon.txt" "sample template")
file(WRITE "${WORK}/src/construct/nouns.txt" "sample nouns")
file(WRITE "${WORK}/dst/construct/shablon.txt" "user's own template")

execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${WORK}/src -DDST=${WORK}/dst -P ${SCRIPT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "copy failed: ${rc}")
endif()

file(READ "${WORK}/dst/construct/shablon.txt" kept)
file(READ "${WORK}/dst/construct/nouns.txt" copied)
if(NOT kept STREQUAL "user's own template")
    message(FATAL_ERROR "a user's base was overwritten: ${kept}")
endif()
if(NOT copied STREQUAL "sample nouns")
    message(FATAL_ERROR "a missing sample base was not copied: ${copied}")
endif()
