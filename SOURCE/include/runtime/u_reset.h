// The reset that follows every fatal error.
#pragma once

// Ends the process through the platform shut-down (status 10); never returns.
[[noreturn]] void U_RESET_vReset();
