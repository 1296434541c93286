# "cpack -G DEB" in the build folder makes lorewind2_<version>_<arch>.deb from the install rules; its
# dependencies are computed from the executable by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
# The package holds the executable and the installed data only: packing does not rebuild the whole tree
# (tests included) first. Build, then pack.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME lorewind2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lorewind2 developers")
set(CPACK_PACKAGE_CONTACT "The Lorewind2 developers <lorewind2@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write long texts from your own phrase lists")
# string(CONCAT) joins the quoted pieces as they stand: pieces given to set() would make a list, and the ";"
# of "the bases; the command" would split it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Lorewind2 writes long texts from phrase lists that you keep, the bases. One button assembles a run of\n"
    "articles from a template in which every macro is replaced by a random line of the base it names,\n"
    "wrapped in your markup, up to the length you ask for. A second tab edits the bases; the command\n"
    "line makes reproducible batches of documents, checks the bases and measures how unique texts are.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The history of texts opens its file through Qt's SQLite driver, a plugin the executable does not link; the
# window loads Qt's own Russian texts from qt6-translations-l10n.
if(TARGET Qt6::Sql)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n")
endif()
include(CPack)
