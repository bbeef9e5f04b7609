// The board's power control: the process ends with status 10 and the parent
// switches the unit off (or restarts it).
#pragma once

[[noreturn]] void DD_POWER_vShutdown();
