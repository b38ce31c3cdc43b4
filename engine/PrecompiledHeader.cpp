// The precompiled headers of the libraries and of the test programs are made from this empty
// source (see the top CMakeLists.txt).
