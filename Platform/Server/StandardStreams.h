#pragma once
// Standard input, output and error kept on descriptors 0 to 2. A program
// started with one of them closed would otherwise hand that number to the
// next file or socket it opens, and what it prints (the screen's address
// with its secret) would be written there.

#include "Platform/Base/Result.h"

namespace server {

// Opens /dev/null on each of descriptors 0 to 2 that is closed. Called
// first thing, before anything else opens a descriptor.
base::Status openClosedStandardStreams();

}  // namespace server
