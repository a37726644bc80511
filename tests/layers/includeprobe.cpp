// Compiled by the layer tests against the include folders of one library: PROBE_HEADER names
// the header tried, so the same file shows what a layer may include and what it may not.
#include PROBE_HEADER
