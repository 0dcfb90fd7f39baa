/*
 * Defines the libFuzzer entry point that passes inputs to exchangeImport.
 */
#include "fuzz/FuzzTarget.h"

TILEWARDEN_FUZZ_TARGET(exchangeImport)
