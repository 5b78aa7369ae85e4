# The program's AppStream metainfo, configured from
# app/example.vesperon.Norvalto.metainfo.xml.in: its addresses come from
# NORVALTO_MAKER_HOST, and what it says of the panel beside the calculator
# (a sentence of the description, the OARS content rating) from NORVALTO_ADS.
# A build without the advertising shows none and never goes on the network,
# so it rates both money-advertising and social-info "none".
# Used by app/CMakeLists.txt, and by the test that configures the file both
# ways (tests/package/MetainfoAds.cmake).
#   norvalto_configure_metainfo(<input .xml.in> <output .xml>)
function(norvalto_configure_metainfo input output)
  if(NORVALTO_ADS)
    set(NORVALTO_METAINFO_PANEL "Beside the calculator it shows the maker's advertising pages, loaded from the maker's web site.")
    set(NORVALTO_METAINFO_ADVERTISING intense)
    set(NORVALTO_METAINFO_SOCIAL_INFO mild)
  else()
    set(NORVALTO_METAINFO_PANEL "Beside the calculator it shows a page of its own: this build has no advertising and never goes on the network.")
    set(NORVALTO_METAINFO_ADVERTISING none)
    set(NORVALTO_METAINFO_SOCIAL_INFO none)
  endif()
  configure_file(${input} ${output} @ONLY)
endfunction()
