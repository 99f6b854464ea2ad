# The same sources give the same programs, whatever folder they are built in:
# __FILE__ (in assertions and Qt's messages) names a file relative to the
# source or build folder, not the builder's home. Debugging information keeps
# its full paths, so that a debugger finds the sources, except in a release.
# What a Windows program adds of its own (the PE header's time stamp) is left
# out in cmake/windows/programs.cmake, and the time a compiled resource would
# record in icons.cmake and there.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/= -fmacro-prefix-map=${PROJECT_BINARY_DIR}/=)
# A release (scripts/release) names them so in the debugging information
# too: the linker's build id is a hash over all of it, and stays in the
# package when the debugging information goes.
option(KENNFIX_RELATIVE_PATHS "Name sources relative to the source and build folders in debugging information too (releases)" OFF)
if(KENNFIX_RELATIVE_PATHS)
  # The build folder also bare: it is the compilation's own folder.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

# rcc's formats 2 and 3 record each file's modification time, which for a
# file drawn during the build is the time of the build; format 1 records none,
# and Qt 6 reads it.
set(KENNFIX_RCC_OPTIONS --format-version 1)
