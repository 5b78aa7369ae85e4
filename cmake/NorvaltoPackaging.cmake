# Debian packages made by cpack -G DEB in the build folder:
#   norvalto         the window, norvalto-cli, desktop entry, icons, metainfo
#                    and manual pages (install component Program, and Runtime
#                    for a shared engine)
#   libnorvalto-dev  the engine's headers, libraries, CMake package and
#                    pkg-config file (component Development)
# A build without the window (NORVALTO_BUILD_GUI off) packs its Program
# component as norvalto-cli instead: the command-line program and its manual
# page, without the window's run-time needs; one without either program packs
# libnorvalto-dev alone.
# Files only a Debian package has (copyright, changelog, lintian overrides)
# and the compression Debian wants for manual pages are added to the staged
# trees by packaging/debian/Stage.cmake, so cmake --install stays plain.
set(norvalto_debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
set(norvalto_maker_host "${NORVALTO_MAKER_HOST}")
if(NOT norvalto_maker_host)
  set(norvalto_maker_host "www.vesperon.example")
endif()
set(norvalto_maker_email "${NORVALTO_MAKER_EMAIL}")
if(NOT norvalto_maker_email)
  set(norvalto_maker_email "info@vesperon.example")
endif()

set(CPACK_PACKAGE_NAME norvalto)
set(CPACK_PACKAGE_VENDOR Vesperon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vesperon <${norvalto_maker_email}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${norvalto_maker_host}/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the install creates get the same mode whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Packages in the build folder, not in the source tree.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

# Components into packages. The Runtime component holds the engine's shared
# libraries in a shared build; the program links them, so they go with it.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENTS_ALL Program Runtime Development)
if(NOT NORVALTO_BUILD_GUI AND NOT NORVALTO_BUILD_CLI)
  set(CPACK_COMPONENTS_ALL Development)
endif()
if(BUILD_SHARED_LIBS)
  message(WARNING "Debian packages are made for the static engine: a shared one would need "
                  "a library package of its own (libnorvalto1), which this project does not make")
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

if(NORVALTO_BUILD_GUI)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME norvalto)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION misc)
  # Besides the libraries dpkg-shlibdeps finds, what the program opens by
  # name at run time: the windows' font, Qt's Italian texts, a platform plugin
  # and xdg-open for the About window's links. (The web engine's helper
  # process, libqt6webenginecore6-bin, comes from dpkg-shlibdeps already.)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "fonts-wine, qt6-translations-l10n, qt6-qpa-plugins, xdg-utils")
  # What the window shows beside the calculator follows NORVALTO_ADS (set by
  # app/CMakeLists.txt), as the metainfo does.
  if(NORVALTO_ADS)
    set(norvalto_panel_description "The window is in Italian and shows the maker's
advertising pages beside the calculator.")
  else()
    set(norvalto_panel_description "The window is in Italian; this build shows no
advertising and never goes on the network.")
  endif()
  set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "Italian IBAN calculator
Norvalto computes the IBAN of an Italian bank account from its ABI bank
code, CAB branch code and account number: the national check character
(CIN), the two IBAN check digits and the 27-character IBAN, which one button
copies to the clipboard. ${norvalto_panel_description}
.
The command-line program norvalto-cli computes IBANs, checks IBANs of every
country and converts whole CSV lists of accounts.")
else()
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME norvalto-cli)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
  # norvalto has the same program file and manual page.
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_CONFLICTS norvalto)
  set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "IBAN calculator and checker for the command line
norvalto-cli, the command-line program of Norvalto without its window,
computes IBANs from domestic account coordinates, checks IBANs of every
country and converts whole CSV lists of accounts.")
endif()

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libnorvalto-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION "account-number engine of Norvalto (development files)
The engine behind Norvalto composes the national account numbers (BBAN) and
IBANs of Austria, Belgium, France, Greece, Italy and San Marino, with their
national check digits. This package has its C++ headers, static libraries,
the CMake package (find_package(Norvalto)) and the pkg-config file
norvalto-bank.pc.")

# Run by cpack: the packages' dates come from the commit, or without git from
# the changelog (SourceDate.cmake), and the staged trees get Debian's own
# files.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/NorvaltoCPackProject.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${norvalto_debian_dir}/Stage.cmake)
set(NORVALTO_DEBIAN_DIR ${norvalto_debian_dir})
set(NORVALTO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
configure_file(${norvalto_debian_dir}/CPackProject.cmake.in ${CPACK_PROJECT_CONFIG_FILE} @ONLY)

# CPack writes its configuration when included, so after every setting;
# the components' groups are added to it afterwards.
include(CPack)
cpack_add_component_group(program)
cpack_add_component_group(dev)
cpack_add_component(Program GROUP program)
cpack_add_component(Runtime GROUP program)
cpack_add_component(Development GROUP dev)
