// The case-file test site, shared with the window tests.
#include "../outils.cpp"
