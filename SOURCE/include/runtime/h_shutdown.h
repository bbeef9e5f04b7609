// Power-down: the parent process switches the unit off once this process ends.
#pragma once

[[noreturn]] void H_SHUTDOWN_vShutdown();
