#pragma once

// Whether the operating system runs 64-bit programs (for a 32-bit setup
// program on 64-bit Windows too), as the system itself tells.
bool YIs64BitSystem();
