# Writes OUTPUT, a C++ source that holds the program's images (the files the
# Windows resource script names) as byte arrays, found by their resource names.
# Run as: cmake -DRES_DIR=... -DOUTPUT=... -P embed_resources.cmake
set(names icon.main icon.zoom icon.password icon.notes icon.shortcut icon.tray picture.main)
set(files icons/main.ico icons/zoom.ico icons/password.ico icons/notes.ico icons/shortcut.ico icons/tray.ico
          picture_main.bmp)
set(body "// Made by cmake/embed_resources.cmake from res/: do not edit.\n#include \"platform/linux/linux_resources.h\"\n\nnamespace quelby {\n\nnamespace {\n")
set(table "")
list(LENGTH names count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET names ${i} name)
  list(GET files ${i} file)
  file(READ ${RES_DIR}/${file} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char data${i}[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", data${i}, ${size}},\n")
endforeach()
string(APPEND body "\nconst LinuxResource resources[] = {\n${table}};\n\n}  // namespace\n\n")
string(APPEND body "const LinuxResource* findLinuxResource(std::string_view name) {\n  for (const auto& r : resources)\n    if (name == r.name) return &r;\n  return nullptr;\n}\n\n}  // namespace quelby\n")
file(WRITE ${OUTPUT}.tmp "${body}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
