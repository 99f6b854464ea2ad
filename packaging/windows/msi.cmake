# Builds the Windows Installer package from kennfix.wxs with wixl:
#   cmake -DWIXL=wixl -DWXS=kennfix.wxs -DSTAGE=<folder> -DICON=<kennfix.ico>
#         -DVERSION=1.1.0 -DOUTPUT=<kennfix-1.1.0-x64.msi> [-DEPOCH=<seconds>] -P msi.cmake
# STAGE holds what is installed (the programs, the manual, COPYING.txt). The
# installer's test builds an older version from the same files with it.
#
# The same files give the same package: its product code follows from the
# version, its package code from the version and the files, and with EPOCH
# (the release's date) its summary's dates are that date, not the clock's.
foreach(var IN ITEMS WIXL WXS STAGE ICON VERSION OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "msi.cmake: ${var} is not given")
  endif()
endforeach()
find_program(MSIBUILD msibuild REQUIRED)
find_program(MSIINFO msiinfo REQUIRED)
find_program(FAKETIME faketime REQUIRED)

# The size shown under installed apps, in KiB: Windows computes its own,
# Wine shows this one.
set(bytes 0)
file(GLOB staged LIST_DIRECTORIES false ${STAGE}/*)
foreach(file IN LISTS staged)
  file(SIZE ${file} size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kib "(${bytes} + 1023) / 1024")

# wixl finds the files by paths relative to where it runs, not absolute ones.
get_filename_component(STAGE ${STAGE} ABSOLUTE)
get_filename_component(ICON ${ICON} ABSOLUTE)
get_filename_component(OUTPUT ${OUTPUT} ABSOLUTE)
file(RELATIVE_PATH icon ${STAGE} ${ICON})

# Name-based UUIDs under the UpgradeCode (kennfix.wxs), which stays the same
# for every version. A new version gets a new product code, which is what
# lets it replace the old one as an upgrade; what is in the package names
# the package code, as Windows Installer asks of two packages that differ.
file(READ ${WXS} wxs)
if(NOT wxs MATCHES "UpgradeCode=\"([0-9A-F-]+)\"")
  message(FATAL_ERROR "msi.cmake: ${WXS} names no UpgradeCode")
endif()
set(upgrade_code ${CMAKE_MATCH_1})
string(UUID product_code NAMESPACE ${upgrade_code} NAME "Kennfix ${VERSION}" TYPE SHA1 UPPER)
set(contents "Kennfix ${VERSION}")
list(SORT staged)
foreach(file IN LISTS staged ICON)
  file(SHA256 ${file} hash)
  get_filename_component(name ${file} NAME)
  string(APPEND contents " ${name}=${hash}")
endforeach()
string(UUID package_code NAMESPACE ${upgrade_code} NAME "${contents}" TYPE SHA1 UPPER)

# wixl and msibuild take the summary's dates from the clock: faketime stops
# it at EPOCH, read as UTC whatever the builder's zone.
set(clock)
if(DEFINED EPOCH AND NOT EPOCH STREQUAL "")
  set(ENV{TZ} UTC)
  execute_process(COMMAND date -u -d @${EPOCH} "+%Y-%m-%d %H:%M:%S" OUTPUT_VARIABLE release_time
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(clock ${FAKETIME} -f "@${release_time}")
endif()

execute_process(
  COMMAND ${clock} ${WIXL} --arch x64 -D Version=${VERSION} -D SizeKiB=${kib} -D Stage=. -D Icon=${icon}
    -D ProductCode={${product_code}} -o ${OUTPUT} ${WXS}
  WORKING_DIRECTORY ${STAGE}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "wixl could not build ${OUTPUT} (status ${status})")
endif()
# wixl draws the package code at random and takes no other: it is set
# afterwards, with the rest of the summary as wixl wrote it.
execute_process(COMMAND ${MSIINFO} suminfo ${OUTPUT} OUTPUT_VARIABLE summary COMMAND_ERROR_IS_FATAL ANY)
foreach(field IN ITEMS Subject Author Template)
  if(NOT summary MATCHES "\n${field}: ([^\n]*)\n")
    message(FATAL_ERROR "msi.cmake: ${OUTPUT} has no ${field} in its summary")
  endif()
  set(${field} "${CMAKE_MATCH_1}")
endforeach()
execute_process(COMMAND ${clock} ${MSIBUILD} ${OUTPUT} -s "${Subject}" "${Author}" "${Template}" {${package_code}}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "msibuild could not set the package code of ${OUTPUT} (status ${status})")
endif()
