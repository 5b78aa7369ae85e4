# Run by cpack after it has installed each package's files into its staging
# folder, before it packs them: adds what a Debian package has besides the
# program's own files, in the forms Debian's policy asks for.
#   /usr/share/doc/<package>/copyright       the licence, machine-readable
#   /usr/share/doc/<package>/changelog.gz    packaging/debian/changelog
#   /usr/share/lintian/overrides/<package>   packaging/debian/<package>.lintian-overrides
# and compresses manual pages with gzip -9n (no name, no date: reproducible).
set(here ${CMAKE_CURRENT_LIST_DIR})

function(norvalto_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
endfunction()

# The copyright file from LICENSE: its permission text becomes the License
# paragraph, blank lines written as " .".
file(READ ${CPACK_RESOURCE_FILE_LICENSE} license_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${license_text}")
set(copyright_holder "${CMAKE_MATCH_1}")
string(FIND "${license_text}" "Permission is hereby granted" permission_at)
string(SUBSTRING "${license_text}" ${permission_at} -1 permission)
string(STRIP "${permission}" permission)
string(REPLACE "\n\n" "\n.\n" permission "${permission}")
string(REPLACE "\n" "\n " permission "${permission}")
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Norvalto
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
Source: ${CPACK_PACKAGE_HOMEPAGE_URL}

Files: *
Copyright: ${copyright_holder}
License: MIT
 ${permission}
")

file(READ ${here}/changelog changelog)
string(CONFIGURE "${changelog}" changelog @ONLY)

foreach(group IN ITEMS program dev)
  set(root ${CPACK_TEMPORARY_DIRECTORY}/${group})
  if(NOT IS_DIRECTORY ${root})
    continue()
  endif()
  string(TOUPPER ${group} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(usr ${root}${CPACK_PACKAGING_INSTALL_PREFIX})

  file(GLOB_RECURSE pages ${usr}/share/man/*)
  foreach(page IN LISTS pages)
    if(NOT page MATCHES "\\.gz$")
      norvalto_gzip(${page})
    endif()
  endforeach()

  set(doc ${usr}/share/doc/${package})
  file(MAKE_DIRECTORY ${doc})
  file(WRITE ${doc}/copyright "${copyright}")
  file(WRITE ${doc}/changelog "${changelog}")
  norvalto_gzip(${doc}/changelog)

  if(EXISTS ${here}/${package}.lintian-overrides)
    file(MAKE_DIRECTORY ${usr}/share/lintian/overrides)
    file(COPY_FILE ${here}/${package}.lintian-overrides ${usr}/share/lintian/overrides/${package})
  endif()

  # Modes as Debian wants them, whatever the umask of whoever built.
  file(GLOB_RECURSE files LIST_DIRECTORIES true ${usr}/*)
  foreach(path IN LISTS files)
    if(IS_DIRECTORY ${path})
      file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    elseif(NOT path MATCHES "/bin/[^/]+$")
      file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
endforeach()
