#pragma once

// Formats a parameter value for the host ("%f") into the one process-wide
// 16-byte display buffer and answers its address. A text of 16 or more
// characters fills the buffer without a terminator. The content stays valid
// until the next display request of any instance.
const char* formatParamDisplay(float value);
