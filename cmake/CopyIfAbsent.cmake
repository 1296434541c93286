# Copies every file under SRC to the same place under DST unless a file is already there,
# so a user's own bases beside the executable are never overwritten by the samples.
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
foreach(f IN LISTS files)
    if(NOT EXISTS "${DST}/${f}")
        get_filename_component(dir "${DST}/${f}" DIRECTORY)
        file(MAKE_DIRECTORY "${dir}")
        file(COPY "${SRC}/${f}" DESTINATION "${dir}")
    endif()
endforeach()
