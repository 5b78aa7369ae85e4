# The settings every library of the engine shares: public headers under
# include/norvalto in the source folder, a generated export header, a
# versioned SONAME when shared, and only the public API exported.
include(GenerateExportHeader)

# norvalto_library(<target> <export name> <export header>)
#   <export name>    the name after norvalto:: (bank, core)
#   <export header>  where the export macro goes, below include/ (norvalto/core/Export.h)
function(norvalto_library target export_name export_header)
  add_library(norvalto::${export_name} ALIAS ${target})
  string(TOUPPER "${target}" macro_base)
  generate_export_header(${target}
    BASE_NAME ${macro_base}
    EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/include/${export_header})
  if(NOT BUILD_SHARED_LIBS)
    target_compile_definitions(${target} PUBLIC ${macro_base}_STATIC_DEFINE)
  endif()
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # Programs that include the headers need at least C++17 (string_view).
  target_compile_features(${target} PUBLIC cxx_std_17)
  # Compile options, not a link to norvalto_warnings, so the export set stays ours alone.
  target_compile_options(${target} PRIVATE ${NORVALTO_WARNING_FLAGS})
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${export_name}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
  set_property(GLOBAL APPEND PROPERTY NORVALTO_LIBRARIES ${target})
  set_property(GLOBAL APPEND PROPERTY NORVALTO_PUBLIC_INCLUDE_DIRS
    ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_BINARY_DIR}/include)
endfunction()
