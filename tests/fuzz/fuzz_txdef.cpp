// Any bytes as Tx.def.
#include "fuzzinput.h"
#include "model/txdefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The result is ignored; the run passes unless reading the file crashes.
    TxDefinitions::read(fuzzInputFile("Tx.def", data, size));
    return 0;
}
