# What the linker took into a program that users get, in
# linkmaps/<target>.txt of the build folder: scripts/lib/bom.py makes the bill
# of materials and the licence texts from it. GNU ld writes its link map
# (-Map), which names each archive member it took; emscripten lets no -Map
# through to wasm-ld, whose --trace names the members as well and goes to
# standard output, which linktrace.sh puts into the file.
function(kennfix_link_map target)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/linkmaps)
  set(map ${PROJECT_BINARY_DIR}/linkmaps/${target}.txt)
  if(EMSCRIPTEN)
    target_link_options(${target} PRIVATE LINKER:--trace)
    set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK "${PROJECT_SOURCE_DIR}/cmake/linktrace.sh ${map}")
  else()
    target_link_options(${target} PRIVATE LINKER:-Map=${map})
  endif()
endfunction()
