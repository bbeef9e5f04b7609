// The 22-language texts of the keyboard and button tasks (English in every
// language until the catalogue carries them; then these become aliases of
// the catalogue's tables, whose addresses the menus share).
#pragma once

namespace KEYBOARD_TEXT {
extern const char *Shutdown_in_seconds[22];
extern const char *Shutting_Down[22];
extern const char *Restore_Defaults[22];
extern const char *Radio_press_and_hold[22];
extern const char *Shortcut_Saved[22];
}  // namespace KEYBOARD_TEXT
