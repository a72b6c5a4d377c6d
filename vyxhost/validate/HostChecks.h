#pragma once
// The validator's checks on what a plug-in does to its host: the GL state it
// leaves, many instances at once, sizes up to the driver's limit, and a long
// run whose memory and GL objects must stay flat.
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

Check glStateCheck();
Check instancesCheck();
Check sizesCheck();
Check soakCheck();

}  // namespace vyxhost::validate
