# Writes the header holding the MD5 digest of the built stub, in upper case.
#   cmake -DSTUB=<qdsfx> -DOUT=<stubdigest.h> -P stubdigest.cmake
file(MD5 "${STUB}" _digest)
string(TOUPPER "${_digest}" _digest)
set(_text "// Made by stubdigest.cmake from the built qdsfx; do not edit.\n#pragma once\n\nnamespace qdv::pack {\n\ninline constexpr const char* kStubDigest = \"${_digest}\";\n\n}  // namespace qdv::pack\n")
get_filename_component(_folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${_folder}")
file(WRITE "${OUT}.new" "${_text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
