# The Debian package that scripts/package makes with cpack: the installed tree, with the
# libraries' packages worked out from the binaries and the data and plugins they load named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME clarivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Clarivo developers")
set(CPACK_PACKAGE_CONTACT "The Clarivo developers <developers@clarivo.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "writing assistant that suggests corrections as you type")
set(CPACK_PACKAGE_DESCRIPTION
    "Clarivo lives in the system tray. While you type in another application, it\n"
    "reads the focused text box through the desktop's accessibility interface\n"
    "(AT-SPI) and, once you pause, shows a corrected version of the sentence, its\n"
    "fixes, an explanation and alternatives in a floating panel that never takes\n"
    "the keyboard focus. It never types into your text. It comes with a local\n"
    "correction service that works offline, and speaks English and Vietnamese.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://clarivo.app")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so invisible to dpkg-shlibdeps: Qt's X11 platform and SVG plugins, the
# speech plugin, the accessibility bus, the dictionaries, the service's English word lists (scowl),
# usage counts (WordNet) and language model (pocketsphinx), and the fonts the panel is drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6svg6, qt6-speech-speechd-plugin, at-spi2-core, hunspell-en-us, hunspell-vi, hunspell-es, hunspell-fr, hunspell-de-de, scowl, wordnet-base, pocketsphinx-en-us, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher-espeak-ng")

include(CPack)
