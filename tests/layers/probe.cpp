// Compiled by probe.cmake with the include flags of one layer's library: the
// header named by OK_PROBE_HEADER is one that layer must not reach (or, for
// the control compile, one of its own that it must).
#include OK_PROBE_HEADER
