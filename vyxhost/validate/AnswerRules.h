#pragma once
// What a host may take for granted about the answers of a few codes, stated
// once for every check that asks them. Each answers an empty text when the
// answer is allowed, else what is wrong with it.
#include <cstdint>
#include <string>

#include "host/HostRecords.h"

namespace vyxhost::validate {

// "0xffffffff": an answer as it is shown in failures.
std::string hexWord(FFResult answer);

// Code 7: the failure word, or the address of a text terminated within the
// 16-byte display buffer.
std::string judgeDisplayText(FFResult answer);

// Code 9 of a float parameter: 32 float bits that are finite (the failure
// word's bits are a NaN and so not allowed either).
std::string judgeFloatRead(FFResult answer);

// A code that answers only success or failure (8, 20, 21, ...).
std::string judgeSuccessOrFailure(FFResult answer);

// An answer that carries a text address: null, the failure word, or a text
// terminated within `limit` bytes.
std::string judgeTextAddress(FFResult answer, std::size_t limit);

}  // namespace vyxhost::validate
