# The message catalogue "norvalto" of norvalto-cli and norvalto::lists
# (po/): each po/<lang>.po is compiled by msgfmt into the build tree, at
# <build>/share/locale/<lang>/LC_MESSAGES/norvalto.mo by default. The
# program looks for the catalogues at NORVALTO_LOCALE_FROM_BIN from its own
# folder: installed, the path from ${CMAKE_INSTALL_BINDIR} to
# ${CMAKE_INSTALL_LOCALEDIR}; in the build tree, the same path from <build>/cli,
# where the catalogues are put.
#
#   cmake --build build --target norvalto_update_po
# extracts the messages of cli/ and lists/ into po/norvalto.pot and merges
# them into every po/<lang>.po; the test po_catalogues_complete fails while
# a message is missing from a catalogue, untranslated or fuzzy.
find_program(NORVALTO_MSGFMT msgfmt REQUIRED)
find_program(NORVALTO_XGETTEXT xgettext)
find_program(NORVALTO_MSGMERGE msgmerge)
find_program(NORVALTO_MSGCMP msgcmp)

set(NORVALTO_PO_DIR ${PROJECT_SOURCE_DIR}/po)
file(RELATIVE_PATH NORVALTO_LOCALE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LOCALEDIR})
cmake_path(ABSOLUTE_PATH NORVALTO_LOCALE_FROM_BIN BASE_DIRECTORY ${PROJECT_BINARY_DIR}/cli NORMALIZE
  OUTPUT_VARIABLE NORVALTO_LOCALE_BUILD_DIR)
file(GLOB norvalto_po_files CONFIGURE_DEPENDS ${NORVALTO_PO_DIR}/*.po)

set(norvalto_mo_files)
foreach(po IN LISTS norvalto_po_files)
  get_filename_component(lang ${po} NAME_WE)
  set(mo ${NORVALTO_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES/norvalto.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${NORVALTO_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES
    COMMAND ${NORVALTO_MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${lang} catalogue"
    VERBATIM)
  list(APPEND norvalto_mo_files ${mo})
  if(NORVALTO_BUILD_CLI)
    install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES COMPONENT Program)
  endif()
endforeach()
add_custom_target(norvalto_catalogues ALL DEPENDS ${norvalto_mo_files})

# The sources whose messages go to the catalogue, and how they are marked
# (lists/Translate.h).
set(NORVALTO_PO_SCRIPT ${NORVALTO_PO_DIR}/update-po.sh)
if(NORVALTO_XGETTEXT AND NORVALTO_MSGMERGE)
  add_custom_target(norvalto_update_po
    COMMAND sh ${NORVALTO_PO_SCRIPT} ${PROJECT_SOURCE_DIR}
    COMMENT "Extracting messages into po/norvalto.pot and merging them into po/*.po"
    VERBATIM)
endif()
if(NORVALTO_BUILD_TESTS AND NORVALTO_XGETTEXT AND NORVALTO_MSGCMP)
  enable_testing()
  add_test(NAME po_catalogues_complete COMMAND sh ${NORVALTO_PO_SCRIPT} --check ${PROJECT_SOURCE_DIR})
endif()
