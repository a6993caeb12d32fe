# A text file as Windows' editors read it: every line ended with CR LF and,
# with BOM, in UTF-8 with a byte order mark, so that Notepad and
# PowerShell's Get-Content of every version take the umlauts as UTF-8.
# @PROJECT_VERSION@ becomes VERSION.
#
#   cmake -DSOURCE=in -DOUTPUT=out [-DBOM=ON] [-DVERSION=x.y.z]
#         -P windows_text.cmake
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
if(NOT text MATCHES "\n$")
  string(APPEND text "\n")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
if(DEFINED VERSION)
  string(REPLACE "@PROJECT_VERSION@" "${VERSION}" text "${text}")
endif()
if(BOM)
  string(ASCII 239 187 191 bom)
  string(PREPEND text "${bom}")
endif()
file(WRITE "${OUTPUT}" "${text}")
