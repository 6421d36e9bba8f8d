# Makes a client header of wayland-scanner's fit for C++: the layer shell's names an argument
# `namespace`, a keyword there. Usage: cmake -DHEADER=FILE -P cxx_header.cmake
file(READ ${HEADER} text)
string(REGEX REPLACE "([ *])namespace([,)])" "\\1name_space\\2" text "${text}")
file(WRITE ${HEADER} "${text}")
