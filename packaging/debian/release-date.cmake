# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the package's
# files and its archives carry the release's date, not the build's.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_KENNFIX_RELEASE_EPOCH})
endif()
