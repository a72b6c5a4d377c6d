#pragma once

// Formats a parameter value for the host ("%f") into the one process-wide
// 16-byte display buffer and answers its address. Hosts read the buffer as a
// C string, so a longer text is cut to 15 characters and always terminated.
// The content stays valid until the next display request of any instance.
const char* formatParamDisplay(float value);
