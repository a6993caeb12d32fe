# Puts the page together: page.html with the program's module script, its
# WebAssembly in base64 and the page's own script in place of their marks.
# cmake -DMODULE=kalvor_web.js -DWASM=kalvor_web.wasm -DSOURCE=web
#       -DVERSION=x.y.z -DOUTPUT=kalvor-web.html -P assemble.cmake
file(READ "${SOURCE}/page.html" page)
file(READ "${SOURCE}/page.js" script)
file(READ "${MODULE}" module)
execute_process(COMMAND base64 -w 0 "${WASM}" OUTPUT_VARIABLE wasm
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "base64 of ${WASM} failed")
endif()
foreach(part IN ITEMS script module)
  string(FIND "${${part}}" "</script" closes)
  if(NOT closes EQUAL -1)
    message(FATAL_ERROR "the ${part} would end its script element")
  endif()
endforeach()
string(REPLACE "<!--VERSION-->" "${VERSION}" page "${page}")
string(REPLACE "<!--WASM-->" "${wasm}" page "${page}")
string(REPLACE "<!--MODULE-->" "${module}" page "${page}")
string(REPLACE "<!--SCRIPT-->" "${script}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
