# How the front-ends install their files, each into one component (cli,
# window, python), which the packages are made of (cmake/package.cmake).

# A stripped installation (`cmake --install --strip`, or CPack's, which the
# packages ask for) strips a binary the way Debian's own packages are
# stripped: beyond the symbols, the compiler's notes in .comment and .note go
# too, and a shared object keeps only the symbols it exports.
function(tarvolin_strip_when_installed file kind)
  set(options --remove-section=.comment --remove-section=.note)
  if(kind STREQUAL "SHARED")
    list(APPEND options --strip-unneeded)
  endif()
  list(JOIN options " " options)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" ${options} \"\$ENV{DESTDIR}${file}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()"
    COMPONENT ${ARGN})
endfunction()

# A program, into bin/.
function(tarvolin_install_program target component)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  tarvolin_strip_when_installed(
    "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>" PROGRAM ${component})
endfunction()

# A manual page of section 1, compressed as man(1) reads it and as Debian
# ships it: gzip at its best, without the name and time of the source file,
# so the same page gives the same bytes.
function(tarvolin_install_man_page page component)
  get_filename_component(name ${page} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
    COMMAND gzip -9 -n -c ${page} > ${compressed}
    DEPENDS ${page}
    VERBATIM)
  add_custom_target(${name}_compressed ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()
