// The built-in tutorial: English only; every other language falls back to the
// default tour of views unless a card brings a script.
//
// The tour changes views with the view key, so that it plays whatever views
// this unit has; the chapter the shopper may open names its views and photo.
#include <cstring>

#include "database/h_database.h"
#include "demo/t_keyboard_pos.h"

namespace {

const char english_script[] =
    "// Built-in point-of-sale tour.\r\n"
    "CHAPTER MAIN\r\n"
    "EXITMESSAGEBOX\r\n"
    "SET SVOM 1\r\n"
    "BALLOON 275 200 420 4 \"Welcome aboard\"\r\n"
    "[BULLET] Sonar, chart and GPS in one unit\r\n"
    "[BULLET] Bright 800 x 480 colour screen\r\n"
    "[HSPACE 13]Simple keys, one menu for everything\r\n"
    "[VSPACE 4]Watch the tour or press a key to try it\r\n"
    "ENDBALLOON\r\n"
    "WAIT 6\r\n"
    "KEY VIEW\r\n"
    "BALLOON 40 240 360 3 \"Views\"\r\n"
    "[BULLET] The VIEW key steps through the views\r\n"
    "[BULLET] Split views show two at once\r\n"
    "[BULLET] Every view keeps its own settings\r\n"
    "ENDBALLOON\r\n"
    "WAIT 5\r\n"
    "KEY MENU\r\n"
    "WAIT 1.5\r\n"
    "KEY EXIT\r\n"
    "KEY CURSOR_RIGHT\r\n"
    "KEY CURSOR_DOWN\r\n"
    "KEY CURSOR_LEFT\r\n"
    "KEY CURSOR_UP\r\n"
    "KEY +\r\n"
    "WAIT 1\r\n"
    "KEY -\r\n"
    "SHOALMAPON\r\n"
    "BALLOON 300 230 420 3 \"Lake charts\"\r\n"
    "[BULLET] Depth shading for your lake\r\n"
    "[BULLET] Shallow water stands out at a glance\r\n"
    "[BULLET] Contours follow the bottom you fish\r\n"
    "ENDBALLOON\r\n"
    "WAIT 5\r\n"
    "SHOALMAPOFF\r\n"
    "MOREINFO SCREENS\r\n"
    "BALLOON 275 200 420 2 \"More to see\"\r\n"
    "Ask for a closer look at the screens\r\n"
    "[BULLET] Views and photos from the water\r\n"
    "ENDBALLOON\r\n"
    "WAIT 8\r\n"
    "ENDMOREINFO\r\n"
    "NOBALLOON\r\n"
    "WAIT 2\r\n"
    "ENDCHAPTER\r\n"
    "// Opened with the cursor key from the balloon above.\r\n"
    "CHAPTER SCREENS\r\n"
    "VIEW Sonar\r\n"
    "BALLOON 40 240 360 2 \"Sonar\"\r\n"
    "[BULLET] Fish and bottom in sharp detail\r\n"
    "[BULLET] Depth and water temperature at a glance\r\n"
    "ENDBALLOON\r\n"
    "WAIT 6\r\n"
    "PHOTO boat.png\r\n"
    "WAIT 4\r\n"
    "PHOTO OFF\r\n"
    "NOBALLOON\r\n"
    "ENDCHAPTER\r\n";

}  // namespace

const char *T_KEYBOARD_pcInternalScript(U32 u32Lang, U32 *pu32Size) {
  if (u32Lang != 0) {
    if (pu32Size != nullptr) *pu32Size = 0;
    return nullptr;
  }
  if (pu32Size != nullptr) *pu32Size = static_cast<U32>(sizeof english_script - 1);
  return english_script;
}
