# What "cmake --install" puts under the prefix: the executable, the desktop entry, the icons, the AppStream
# metainfo, the manual page and the sample bases. An installed program keeps its bases and settings in the
# user's data folder and copies the samples from share/lorewind2/Data on its first start.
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
install(FILES dist/lorewind2.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${LW_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(DIRECTORY Data DESTINATION ${CMAKE_INSTALL_DATADIR}/lorewind2)
