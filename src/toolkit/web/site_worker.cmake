# Writes the site's service worker: every file the site holds (SITE),
# listed with its SHA-256, and a version made from that list, so that a
# build that changes any file is a new worker with a new cache.
#   cmake -DSITE=FOLDER -DTEMPLATE=service-worker.js.in -P site_worker.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files service-worker.js)
list(SORT files)
set(SITE_FILES "")
set(listing "")
foreach(path IN LISTS files)
  if(path MATCHES "[\"\\\\]")
    message(FATAL_ERROR "site_worker: «${path}»: a file of the site may not have \" or \\ in its name")
  endif()
  file(SHA256 ${SITE}/${path} digest)
  string(APPEND SITE_FILES "  [\"${path}\", \"${digest}\"],\n")
  string(APPEND listing "${path} ${digest}\n")
endforeach()
string(SHA256 SITE_VERSION "${listing}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
# Written only when it changes, so an unchanged site keeps its worker.
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
