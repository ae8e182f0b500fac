# The files Debian's policy asks of the packages, installed with each
# component: /usr/share/doc/PACKAGE/copyright and changelog.gz, and the
# library's symbols control file.
set(NUBO_DEBIAN_PACKAGES runtime libnubo1 development libnubo-dev tool nubo-calc)

configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
find_program(NUBO_GZIP gzip)
if(NUBO_GZIP)
  # -n: no name or timestamp in the header, so the file is reproducible.
  execute_process(COMMAND ${NUBO_GZIP} -9nc ${CMAKE_BINARY_DIR}/debian/changelog
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/debian/changelog.gz)
endif()

# A plain install and the archive carry the license text; the Debian
# packages, whose components leave this one out, carry the copyright files.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nubo COMPONENT license)

while(NUBO_DEBIAN_PACKAGES)
  list(POP_FRONT NUBO_DEBIAN_PACKAGES component package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  if(NUBO_GZIP)
    install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  endif()
endwhile()

# CPack calls ldconfig from maintainer scripts for every shared library, and
# the package's own trigger does the same job the way Debian asks: the
# override says so.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/libnubo1.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME libnubo1 COMPONENT runtime)

# Every function of the table, each with the version that brought it.
set(NUBO_SYMBOLS "libnubo.so.${PROJECT_VERSION_MAJOR} libnubo${PROJECT_VERSION_MAJOR} #MINVER#\n")
string(APPEND NUBO_SYMBOLS "* Build-Depends-Package: libnubo-dev\n")
string(APPEND NUBO_SYMBOLS " NUBO_1@NUBO_1 1.0.0\n")
foreach(index RANGE ${NUBO_LAST_FUNCTION})
  nubo_table_field(name ${index} name)
  nubo_table_field(since ${index} since)
  string(APPEND NUBO_SYMBOLS " nubo_${name}@NUBO_1 ${since}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/debian/symbols "${NUBO_SYMBOLS}")
