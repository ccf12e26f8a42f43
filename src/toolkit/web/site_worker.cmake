# Finishes the site once everything else in it is built (SITE): writes the
# build into its page, writes its service worker listing every file with
# its SHA-256, and makes the compressed copies a static host sends.
#   cmake -DSITE=FOLDER -DTEMPLATE=service-worker.js.in [-DGZIP=gzip]
#         [-DBROTLI=brotli] -P site_worker.cmake
# The build is named by the digests of the site's files but the page and
# the worker (which name it); the worker's version by those of all its
# files, so that a build that changes any file is a new worker with a new
# cache. The compressed copies (NAME.gz, NAME.br) are no files of their
# own: the server sends one in place of NAME when the browser takes it.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(FILTER files EXCLUDE REGEX "\\.(gz|br)$")
list(REMOVE_ITEM files service-worker.js)
list(SORT files)

function(digests paths out)
  set(listing "")
  foreach(path IN LISTS paths)
    if(path MATCHES "[\"\\\\]")
      message(FATAL_ERROR "site_worker: «${path}»: a file of the site may not have \" or \\ in its name")
    endif()
    file(SHA256 ${SITE}/${path} digest)
    string(APPEND listing "${path} ${digest}\n")
  endforeach()
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()

# Written only when it changes, so that an unchanged site keeps its page,
# its worker and their copies as they are.
function(write path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

set(parts ${files})
list(REMOVE_ITEM parts index.html)
digests("${parts}" listing)
string(SHA256 SITE_BUILD "${listing}")
string(SUBSTRING ${SITE_BUILD} 0 16 SITE_BUILD)
if(EXISTS ${SITE}/index.html)
  file(READ ${SITE}/index.html page)
  string(REGEX REPLACE "<script src=\"start.js\" data-build=\"[^\"]*\""
         "<script src=\"start.js\" data-build=\"${SITE_BUILD}\"" page "${page}")
  write(${SITE}/index.html "${page}")
endif()

digests("${files}" listing)
set(SITE_FILES "")
foreach(path IN LISTS files)
  file(SHA256 ${SITE}/${path} digest)
  string(APPEND SITE_FILES "  [\"${path}\", \"${digest}\"],\n")
endforeach()
string(SHA256 SITE_VERSION "${listing}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)

# The copies: of each file that compresses (text and WebAssembly) and is
# large enough for it to matter, made again when the file is newer; a
# copy no longer wanted goes.
set(wanted "")
foreach(path IN LISTS files ITEMS service-worker.js)
  file(SIZE ${SITE}/${path} size)
  if(NOT path MATCHES "\\.(html|css|js|wasm|webmanifest|json|svg|txt)$" OR size LESS 1024)
    continue()
  endif()
  foreach(kind IN ITEMS gz br)
    if(kind STREQUAL gz)
      set(tool ${GZIP})
      set(command ${GZIP} -9 -n -c ${SITE}/${path})
    else()
      set(tool ${BROTLI})
      set(command ${BROTLI} -q 11 -c ${SITE}/${path})
    endif()
    if(NOT tool)
      continue()
    endif()
    set(copy ${SITE}/${path}.${kind})
    list(APPEND wanted ${copy})
    if(NOT EXISTS ${copy} OR ${SITE}/${path} IS_NEWER_THAN ${copy})
      execute_process(COMMAND ${command} OUTPUT_FILE ${copy}.part RESULT_VARIABLE failed)
      if(failed)
        file(REMOVE ${copy}.part)
        message(FATAL_ERROR "site_worker: ${tool} could not compress ${SITE}/${path}: ${failed}")
      endif()
      file(RENAME ${copy}.part ${copy})
    endif()
  endforeach()
endforeach()
file(GLOB_RECURSE copies ${SITE}/*.gz ${SITE}/*.br)
foreach(copy IN LISTS copies)
  list(FIND wanted ${copy} kept)
  if(kept EQUAL -1)
    file(REMOVE ${copy})
  endif()
endforeach()
