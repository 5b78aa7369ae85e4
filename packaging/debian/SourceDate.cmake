# The date of a build's packages, as seconds since 1970 (SOURCE_DATE_EPOCH):
# every file in the packages, and what Qt's resource compiler embeds, carries
# it, so that two builds of one source give the same packages byte for byte.
#   1. SOURCE_DATE_EPOCH from the environment, when it is set;
#   2. in a git checkout, the date of its last commit;
#   3. otherwise (a release tarball, git archive of a commit) the date of the
#      newest entry of packaging/debian/changelog.
# The one place that decides it: included by cpack (CPackProject.cmake.in),
# and run by scripts/package.sh, which gets the number on standard output:
#   cmake -DNORVALTO_SOURCE_DIR=<top of the source> -P SourceDate.cmake

# Days from 1970-01-01 to a date of the Gregorian calendar (Howard Hinnant's
# days_from_civil, for years from 1970 on).
function(norvalto_days_from_civil out year month day)
  # The year counted from March, so that February's leap day ends it.
  if(month GREATER 2)
    set(y ${year})
    math(EXPR shifted_month "${month} - 3")
  else()
    math(EXPR y "${year} - 1")
    math(EXPR shifted_month "${month} + 9")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR year_of_era "${y} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# The date of the newest entry of a Debian changelog: its first trailer line,
# " -- Maintainer <address>  Tue, 15 Dec 2026 12:00:00 +0000".
function(norvalto_changelog_epoch out changelog)
  file(STRINGS ${changelog} trailers REGEX "^ -- ")
  if(NOT trailers)
    message(FATAL_ERROR "${changelog} has no entry with a trailer line (\" -- Maintainer  date\")")
  endif()
  list(GET trailers 0 trailer)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT trailer MATCHES
      "  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "${changelog}: the newest entry's trailer line has no date as Debian writes it "
                        "(\"Tue, 15 Dec 2026 12:00:00 +0000\"): ${trailer}")
  endif()
  set(day ${CMAKE_MATCH_1})
  list(FIND months ${CMAKE_MATCH_2} month)
  if(month LESS 0)
    message(FATAL_ERROR "${changelog}: no month called ${CMAKE_MATCH_2}: ${trailer}")
  endif()
  math(EXPR month "${month} + 1")
  norvalto_days_from_civil(days ${CMAKE_MATCH_3} ${month} ${day})
  # The local time less its offset from UTC.
  math(EXPR epoch "${days} * 86400 + ${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}
                   - (${CMAKE_MATCH_7}1) * (${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()

# norvalto_source_date_epoch(<out> <top of the source>)
function(norvalto_source_date_epoch out source_dir)
  if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  # The source's own repository only (.git is a folder, or a file in a
  # worktree): a tarball unpacked inside some other checkout must not take
  # that one's date.
  if(EXISTS ${source_dir}/.git)
    execute_process(COMMAND git -C ${source_dir} log -1 --format=%ct
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE git_failed ERROR_VARIABLE git_error)
    if(NOT git_failed AND commit_time MATCHES "^[0-9]+$")
      set(${out} ${commit_time} PARENT_SCOPE)
      return()
    endif()
    message(WARNING "${source_dir} is a git checkout, but git gave no commit date (${git_failed} ${git_error}): "
                    "the packages take the changelog's date")
  endif()
  norvalto_changelog_epoch(epoch ${source_dir}/packaging/debian/changelog)
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT NORVALTO_SOURCE_DIR)
    get_filename_component(NORVALTO_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
  endif()
  norvalto_source_date_epoch(epoch ${NORVALTO_SOURCE_DIR})
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${epoch})
endif()
