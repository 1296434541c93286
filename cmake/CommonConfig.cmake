# Compiler settings shared by every target of the project.
add_library(lw_common INTERFACE)
target_compile_features(lw_common INTERFACE cxx_std_20)
# Every file includes the project's headers by their folder under src/: "text/textfile.h".
target_include_directories(lw_common INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(lw_common INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
# The program's version, from project(): --version, the window's title and every manifest say it.
target_compile_definitions(lw_common INTERFACE LW_VERSION="${PROJECT_VERSION}")
target_compile_options(lw_common INTERFACE -Wall -Wextra)
if(LW_WERROR)
    target_compile_options(lw_common INTERFACE -Werror)
endif()
if(LW_SANITIZE)
    target_compile_options(lw_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(lw_common INTERFACE -fsanitize=address,undefined)
endif()
