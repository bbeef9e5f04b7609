/*
 * Defines the message tables that the header declares, one pointer per language with the language
 * number as index. s_pcText in the button task picks the entry and falls back to entry 0 when the
 * number is out of range or the entry is null, so entry 0 must hold a text in the tables it reads.
 * The written size of 22 matters: a 23rd string would not compile, while a missing one would leave
 * a null pointer at the end.
 */
#include "kbd_texts.h"

namespace KEYBOARD_TEXT {

// The {#} mark is plain text here and stands where the number of seconds goes, so a translation
// has to keep it.
const char *Shutdown_in_seconds[22] = {
    "Shutdown in {#} seconds", "Shutdown in {#} seconds", "Shutdown in {#} seconds", "Shutdown in {#} seconds",
    "Shutdown in {#} seconds", "Shutdown in {#} seconds", "Shutdown in {#} seconds", "Shutdown in {#} seconds",
    "Shutdown in {#} seconds", "Shutdown in {#} seconds", "Shutdown in {#} seconds", "Shutdown in {#} seconds",
    "Shutdown in {#} seconds", "Shutdown in {#} seconds", "Shutdown in {#} seconds", "Shutdown in {#} seconds",
    "Shutdown in {#} seconds", "Shutdown in {#} seconds", "Shutdown in {#} seconds", "Shutdown in {#} seconds",
    "Shutdown in {#} seconds", "Shutdown in {#} seconds",
};

const char *Shutting_Down[22] = {
    "Shutting Down...", "Shutting Down...", "Shutting Down...", "Shutting Down...", "Shutting Down...",
    "Shutting Down...", "Shutting Down...", "Shutting Down...", "Shutting Down...", "Shutting Down...",
    "Shutting Down...", "Shutting Down...", "Shutting Down...", "Shutting Down...", "Shutting Down...",
    "Shutting Down...", "Shutting Down...", "Shutting Down...", "Shutting Down...", "Shutting Down...",
    "Shutting Down...", "Shutting Down...",
};

const char *Restore_Defaults[22] = {
    "Restore Defaults", "Restore Defaults", "Restore Defaults", "Restore Defaults", "Restore Defaults",
    "Restore Defaults", "Restore Defaults", "Restore Defaults", "Restore Defaults", "Restore Defaults",
    "Restore Defaults", "Restore Defaults", "Restore Defaults", "Restore Defaults", "Restore Defaults",
    "Restore Defaults", "Restore Defaults", "Restore Defaults", "Restore Defaults", "Restore Defaults",
    "Restore Defaults", "Restore Defaults",
};

// The button task draws this for a key that is down and for a short while after its release, in a
// block as wide as the full screen.
const char *Radio_press_and_hold[22] = {
    "Press and hold to set shortcut", "Press and hold to set shortcut", "Press and hold to set shortcut",
    "Press and hold to set shortcut", "Press and hold to set shortcut", "Press and hold to set shortcut",
    "Press and hold to set shortcut", "Press and hold to set shortcut", "Press and hold to set shortcut",
    "Press and hold to set shortcut", "Press and hold to set shortcut", "Press and hold to set shortcut",
    "Press and hold to set shortcut", "Press and hold to set shortcut", "Press and hold to set shortcut",
    "Press and hold to set shortcut", "Press and hold to set shortcut", "Press and hold to set shortcut",
    "Press and hold to set shortcut", "Press and hold to set shortcut", "Press and hold to set shortcut",
    "Press and hold to set shortcut",
};

// The dialog around this text is sized from its measured width, so a longer translation widens the
// box up to the limit set in T_BUTTON_vDrawMessage.
const char *Shortcut_Saved[22] = {
    "Shortcut Saved", "Shortcut Saved", "Shortcut Saved", "Shortcut Saved", "Shortcut Saved", "Shortcut Saved",
    "Shortcut Saved", "Shortcut Saved", "Shortcut Saved", "Shortcut Saved", "Shortcut Saved", "Shortcut Saved",
    "Shortcut Saved", "Shortcut Saved", "Shortcut Saved", "Shortcut Saved", "Shortcut Saved", "Shortcut Saved",
    "Shortcut Saved", "Shortcut Saved", "Shortcut Saved", "Shortcut Saved",
};

}  // namespace KEYBOARD_TEXT
