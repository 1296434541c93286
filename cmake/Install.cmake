# What "cmake --install" puts under the prefix: the executable, the desktop entry, the icons, the AppStream
# metainfo, the manual page, the shell completions, the copyright, a screenshot and the sample bases. An
# installed program keeps its bases and settings in the user's data folder and copies the samples from
# share/lorewind2/Data on its first start.
include(GNUInstallDirs)

# The icon is drawn at build time by a small Qt program: the SVG and every PNG size from one set of shapes.
add_executable(lorewind2icon dist/icon/lorewind2icon.cpp)
target_link_libraries(lorewind2icon PRIVATE Qt6::Gui)
set(LW_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(LW_ICON_FILES ${LW_ICON_DIR}/hicolor/scalable/apps/lorewind2.svg)
foreach(size 16 32 48 64 128 256)
    list(APPEND LW_ICON_FILES ${LW_ICON_DIR}/hicolor/${size}x${size}/apps/lorewind2.png)
endforeach()
add_custom_command(OUTPUT ${LW_ICON_FILES}
    COMMAND lorewind2icon ${LW_ICON_DIR}
    DEPENDS lorewind2icon
    COMMENT "Drawing the icons"
    VERBATIM)
add_custom_target(lorewind2_icons ALL DEPENDS ${LW_ICON_FILES})

install(TARGETS lorewind2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES dist/lorewind2.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/org.lorewind2.lorewind2.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The manual page goes compressed, as man-db reads them; -n leaves out the file's name and time, so the same
# page always gives the same bytes.
find_program(LW_GZIP gzip REQUIRED)
set(LW_MANUAL ${CMAKE_BINARY_DIR}/lorewind2.1.gz)
add_custom_command(OUTPUT ${LW_MANUAL}
    COMMAND ${LW_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/dist/lorewind2.1 > ${LW_MANUAL}
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/lorewind2.1
    COMMENT "Compressing the manual page"
    VERBATIM)
add_custom_target(lorewind2_manual ALL DEPENDS ${LW_MANUAL})
install(FILES ${LW_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES dist/completion/lorewind2.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME lorewind2)
install(FILES dist/completion/_lorewind2 DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES dist/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lorewind2)
install(FILES dist/screenshots/generator.png DESTINATION ${CMAKE_INSTALL_DATADIR}/lorewind2/screenshots)
install(DIRECTORY ${LW_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(DIRECTORY Data DESTINATION ${CMAKE_INSTALL_DATADIR}/lorewind2)
