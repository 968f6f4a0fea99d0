# What `cmake --install` puts where, and the Debian package made from it by
# CPack (scripts/package). The version is the one of project() alone: every
# file below that shows it is made from a template at configure time.

include(GNUInstallDirs)

# The day PROJECT_VERSION was released; change it together with the version.
set(NPCGEN_RELEASE_DATE "2026-12-12")
# Placeholders until the project has a home of its own. The id is the
# reverse of the home's domain, as AppStream asks.
set(NPCGEN_HOMEPAGE "https://npcgen.example.org/")
set(NPCGEN_APP_ID "org.example.npcgen")
set(NPCGEN_MAINTAINER "The npcgen developers <maintainers@npcgen.example.org>")

set(NPCGEN_GENERATED_DATA ${PROJECT_BINARY_DIR}/data)
# Installed directories get the usual modes whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The program. Debian keeps games in /usr/games, so the package takes it from
# the "games" component; a plain `cmake --install` puts it in bin/, where the
# PATH of a per-user install (~/.local/bin) finds it.
install(TARGETS npcgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(TARGETS npcgen RUNTIME DESTINATION games COMPONENT games EXCLUDE_FROM_ALL)

# gzip -n: no name or time stamp inside, so the same input gives the same file.
function(npcgen_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND gzip -9 -n -c ${source} > ${target}
    DEPENDS ${source}
    VERBATIM)
endfunction()

# The manual page, in section 6 with the other games.
configure_file(${PROJECT_SOURCE_DIR}/data/npcgen.6.in ${NPCGEN_GENERATED_DATA}/npcgen.6 @ONLY)
npcgen_gzip(${NPCGEN_GENERATED_DATA}/npcgen.6 ${NPCGEN_GENERATED_DATA}/npcgen.6.gz)
install(FILES ${NPCGEN_GENERATED_DATA}/npcgen.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# What lintian would otherwise flag in the game's own text.
install(FILES ${PROJECT_SOURCE_DIR}/data/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME npcgen)

# The story tables' schema, and the program's own tables as the example of
# the form a game master's file takes (--story-tables), with the schema of
# npcgen's JSON.
install(FILES ${PROJECT_SOURCE_DIR}/data/story/story-tables.schema.json
  ${PROJECT_SOURCE_DIR}/data/story/story-tables.json
  ${PROJECT_SOURCE_DIR}/data/story/tie-tables.json
  ${PROJECT_SOURCE_DIR}/data/npcgen-characters.schema.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/npcgen)

install(FILES ${PROJECT_SOURCE_DIR}/data/npcgen.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME npcgen)

# Debian's copyright file, in its machine-readable form, is made from LICENSE:
# the holder from its copyright line, and the licence text, where a line of
# its own becomes " ." and every other line is indented by one blank.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${license}")
set(NPCGEN_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " NPCGEN_LICENSE_TEXT " ${license}")
configure_file(${PROJECT_SOURCE_DIR}/data/copyright.in ${NPCGEN_GENERATED_DATA}/copyright @ONLY)

# The changelog of a Debian-native package, dated in the form Debian's tools read.
execute_process(COMMAND date -u -R -d "${NPCGEN_RELEASE_DATE} 12:00:00"
  OUTPUT_VARIABLE NPCGEN_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog.in ${NPCGEN_GENERATED_DATA}/changelog @ONLY)
npcgen_gzip(${NPCGEN_GENERATED_DATA}/changelog ${NPCGEN_GENERATED_DATA}/changelog.gz)
install(FILES ${NPCGEN_GENERATED_DATA}/copyright ${NPCGEN_GENERATED_DATA}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(npcgen_data_outputs ${NPCGEN_GENERATED_DATA}/npcgen.6.gz ${NPCGEN_GENERATED_DATA}/changelog.gz)

# The menu entry, its icon and the software-centre entry belong to the window.
if(NPCGEN_BUILD_UI)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${NPCGEN_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${PROJECT_SOURCE_DIR}/data/${NPCGEN_APP_ID}.metainfo.xml.in
    ${NPCGEN_GENERATED_DATA}/${NPCGEN_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${NPCGEN_GENERATED_DATA}/${NPCGEN_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  set(icon_svg ${PROJECT_SOURCE_DIR}/data/npcgen.svg)
  install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # Menus that cannot draw SVG, and small sizes, use PNGs drawn from it.
  find_program(RSVG_CONVERT rsvg-convert)
  if(RSVG_CONVERT)
    foreach(size 16 32 48 64 128 256)
      set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/npcgen.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_svg}
        DEPENDS ${icon_svg}
        VERBATIM)
      list(APPEND npcgen_data_outputs ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  else()
    message(WARNING "rsvg-convert not found (Debian: librsvg2-bin): the PNG icons are left out")
  endif()
endif()

add_custom_target(npcgen_data ALL DEPENDS ${npcgen_data_outputs})

# The Debian package: npcgen_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME npcgen)
set(CPACK_PACKAGE_VENDOR "The npcgen developers")
set(CPACK_PACKAGE_CONTACT "${NPCGEN_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${NPCGEN_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "non-player characters for a D6 space-opera role-playing game")
# Debian wants the long description in lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [[
npcgen makes character sheets for the non-player characters of a D6
space-opera role-playing game: name, type, sex, attributes, skills,
equipment and money, Force sensitivity, Force and character points,
special abilities and move.

In its window, pick an experience level, a species, a type and a count,
and get that many sheets as plain text to edit and copy. Its text mode
writes them without a display, as text, JSON, Markdown or actors for a
virtual tabletop, and reads edited sheets back in.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are what the binary links against, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's controls have fixed sizes: its captions fit in a narrow face
# like Liberation Sans, and may not in the wider fall-back faces.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
# One package of everything but the bin/ copy of the program: the games copy
# and whatever is installed without a component ("Unspecified").
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL games Unspecified)
include(CPack)

if(NPCGEN_BUILD_TESTS AND NOT NPCGEN_SANITIZE)
  add_subdirectory(tests/package)
endif()
