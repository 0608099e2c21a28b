# The Debian package of marrowlake-cli: `cpack -G DEB` in the build folder.
# It holds the "cli" install component only (program, completion scripts,
# manual page, copyright file and changelog); the stand-in service the tests use is never packaged.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marrowlake-cli)
# The program prints the same version: both come from project().
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Marrowlake")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Command-line client for the Marrowlake monitoring API (v4)")
# Lines of at most 80 characters under the summary; cpack indents them and
# marks the empty one as a paragraph break, as the control file wants.
set(CPACK_PACKAGE_DESCRIPTION "marrowlake-cli manages scheduled synthetic tests of the Marrowlake
monitoring service (get, create, update, delete, enable, disable, list
enumeration values) and runs instant tests on chosen monitoring nodes,
fetching their result records. It prints the service's answers as sorted
JSON or as a key/value listing, narrowed with jq queries, and keeps its
logs on standard error.

For CI pipelines, test run --wait waits for every node's result and ends
with a status that says whether all passed; it can write a JUnit report and
a step summary. The package includes a manual page and shell completion for
bash, zsh and fish.")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};cli;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ML_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(ML_STATIC)
  # The self-contained program needs no library; HTTPS needs certificates.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
else()
  # Runtime dependencies are read off the binary by dpkg-shlibdeps (package dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # libcurl and libjq are opened at run time, so the binary does not name them: say it here.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.74.0), libjq1 (>= 1.6)")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

include(CPack)
