# Writes OUTPUT, a C++ table of the endings the knowledge base of content
# types (INPUT, JSON: label -> mime_type, description, extensions, is_text)
# names, one row an ending and kind, in the file's order of labels:
#   {"ts", "video/MP2T", "MPEG Transport stream", false},
# Kinds without a MIME type, or with only the bare binary one, say nothing of
# a name and are left out; plain text stays, as it says the file is no
# program's source.
file(READ "${INPUT}" json)
string(JSON labels LENGTH "${json}")
math(EXPR last "${labels} - 1")
set(rows "")
foreach(index RANGE ${last})
  string(JSON label MEMBER "${json}" ${index})
  string(JSON mime ERROR_VARIABLE missing GET "${json}" "${label}" mime_type)
  if(missing OR mime STREQUAL "" OR mime STREQUAL "NOTFOUND"
     OR mime STREQUAL "application/octet-stream")
    continue()
  endif()
  string(JSON description ERROR_VARIABLE missing GET "${json}" "${label}" description)
  if(missing OR description STREQUAL "NOTFOUND")
    set(description "")
  endif()
  string(JSON text GET "${json}" "${label}" is_text)
  string(JSON count ERROR_VARIABLE missing LENGTH "${json}" "${label}" extensions)
  if(missing OR count EQUAL 0)
    continue()
  endif()
  math(EXPR end "${count} - 1")
  foreach(at RANGE ${end})
    string(JSON ending GET "${json}" "${label}" extensions ${at})
    # Names are typed in small letters; the type keeps the knowledge base's
    # spelling (text/x-R), as MIME types compare without regard to case.
    string(TOLOWER "${ending}" ending)
    string(REPLACE "\\" "\\\\" description "${description}")
    string(REPLACE "\"" "\\\"" description "${description}")
    if(text)
      set(textual true)
    else()
      set(textual false)
    endif()
    string(APPEND rows "    {\"${ending}\", {\"${mime}\", \"${description}\", ${textual}}},\n")
  endforeach()
endforeach()
file(WRITE "${OUTPUT}.new" "// Made from the knowledge base of content types by make_ending_table.cmake.\n${rows}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
