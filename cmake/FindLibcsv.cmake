# Finds libcsv (Debian: libcsv-dev) and makes the imported target
# norvalto::libcsv, whose users get its include folder with the library.
#   find_package(Libcsv REQUIRED)
#   target_link_libraries(<target> PRIVATE norvalto::libcsv)
find_path(Libcsv_INCLUDE_DIR csv.h)
find_library(Libcsv_LIBRARY csv)
mark_as_advanced(Libcsv_INCLUDE_DIR Libcsv_LIBRARY)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Libcsv REQUIRED_VARS Libcsv_LIBRARY Libcsv_INCLUDE_DIR)

if(Libcsv_FOUND AND NOT TARGET norvalto::libcsv)
  add_library(norvalto::libcsv UNKNOWN IMPORTED)
  set_target_properties(norvalto::libcsv PROPERTIES
    IMPORTED_LOCATION "${Libcsv_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Libcsv_INCLUDE_DIR}")
endif()
